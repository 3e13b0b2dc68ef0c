#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

/// Makes sure the loaded scene can receive interface input: when it starts,
/// and again after every later scene load (when it survives loads), it looks
/// for a live EventSystem and, if there is none, creates an object
/// "EventSystem" with one and a StandaloneInputModule (force-active).
///
/// A load is noticed by the dispatcher it last saw going away (every object
/// of the old scene is torn down at a load), so the check runs once per load,
/// in the first frame of the new scene, and not every frame.
class EventSystemChecker : public Behaviour<EventSystemChecker> {
 public:
  ZIBBLY_COMPONENT(EventSystemChecker)

  /// Creates the dispatcher if the scene has no live one; returns its object.
  GameObject& ensureEventSystem();

  void onStart() override { ensureEventSystem(); }
  void onUpdate() override;

 private:
  // The dispatcher's object seen at the last check. Not copied: a clone checks for itself.
  struct Seen {
    Ref<GameObject> object;
    Seen() = default;
    Seen(const Seen&) {}
    Seen& operator=(const Seen&) { return *this; }
  } seen_;
};

}  // namespace zibbly
