#pragma once
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class Panel;
class PrefStore;
class Text;

/// On the menu: tells the player what the save store could not do, so no
/// progress is lost without a word:
/// - what is not being saved (the store could be read but not written, or
///   not opened at all, or writes are failing: a full disk), by key;
/// - stored values the game could not read, and the keys they are kept under;
/// - a damaged save file that was set aside at start, where it went, and
///   that a fresh one was started.
/// Checked every frame, since a store can stop taking writes mid-session.
class SaveNotice : public Behaviour<SaveNotice> {
 public:
  ZIBBLY_COMPONENT(SaveNotice)

  /// Shown while there is something to say.
  Ref<GameObject> notice;
  /// Its words.
  Ref<Text> message;
  /// Its backing, as tall as the words; its top edge stays where it is.
  Ref<Panel> plate;

  void onUpdate() override;

  /// The notice's text for the store as it is now; empty when all is well.
  static std::string textFor(const PrefStore& prefs);

 private:
  std::string shown_;
};

}  // namespace zibbly
