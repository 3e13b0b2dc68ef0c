#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class GUIControl;

/// On a pressable button object: passes the object's name to the panel
/// controller, and handles the direct restart and one quit button itself.
class ButtonListener : public Behaviour<ButtonListener> {
 public:
  ZIBBLY_COMPONENT(ButtonListener)

  Ref<GUIControl> SGUI;
  Ref<GameObject> gc;

  void onPressed() override;
};

}  // namespace zibbly
