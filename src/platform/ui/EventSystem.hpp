#pragma once
#include "platform/core/Component.hpp"

namespace zibbly {

/// The interface's input dispatcher. Presses reach the interface only while a
/// live EventSystem is in the scene; without one they go straight to the
/// world objects (UiSystem logs this once). A scene makes sure it has one
/// (the game's EventSystemChecker creates it when missing).
class EventSystem : public Behaviour<EventSystem> {
 public:
  ZIBBLY_COMPONENT(EventSystem)
};

}  // namespace zibbly
