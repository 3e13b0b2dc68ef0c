#pragma once
#include "platform/core/Component.hpp"

namespace zibbly {

/// Marks that the EventSystem on the same object takes pointer (mouse,
/// touch) and keyboard input. The engine has one input path, so this holds
/// only the setting the game's EventSystemChecker writes; UiSystem needs the
/// EventSystem alone.
class StandaloneInputModule : public Behaviour<StandaloneInputModule> {
 public:
  ZIBBLY_COMPONENT(StandaloneInputModule)

  /// Keep the module active even when no pointer or key is present.
  bool forceModuleActive = false;
};

}  // namespace zibbly
