#pragma once
#include "platform/assets/Sprite.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class Button;

/// The character badge: keeps the image of `button` on the selected
/// character's left-facing sprite, every frame.
///
/// The pair is loaded by name only when "playerS" changes; a stored index
/// outside 0..8 leaves the badge on the sprite it last had.
class CharacterBadge : public Behaviour<CharacterBadge> {
 public:
  ZIBBLY_COMPONENT(CharacterBadge)

  Sprite leftSprite;
  Sprite rightSprite;
  /// The button whose image shows the badge.
  Ref<Button> button;

  void onUpdate() override;

 private:
  // The index whose sprites are loaded; -1 for none. Not copied: a clone
  // loads its own on its first frame.
  struct Loaded {
    int index = -1;
    Loaded() = default;
    Loaded(const Loaded&) {}
    Loaded& operator=(const Loaded&) { return *this; }
  } loaded_;
};

}  // namespace zibbly
