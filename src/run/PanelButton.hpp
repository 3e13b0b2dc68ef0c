#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class InRunDisplay;
class PanelController;

/// On a pressable button object: passes the object's name to the panel
/// controller, and handles the direct restart and one quit button itself.
class PanelButton : public Behaviour<PanelButton> {
 public:
  ZIBBLY_COMPONENT(PanelButton)

  Ref<PanelController> panels;
  Ref<InRunDisplay> display;

  void onPressed() override;
};

}  // namespace zibbly
