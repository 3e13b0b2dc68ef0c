#include "platform/ui/Button.hpp"

#include <spdlog/spdlog.h>

#include "platform/core/GameObject.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/ui/Widget.hpp"

namespace zibbly {

void Button::click() {
  // Copies: a handler may change this button's lists (or destroy it, which
  // takes effect after the batch).
  const auto names = onClick;
  const auto fns = listeners;
  for (const auto& name : names)
    if (!engine().callHandler(name))
      engine().log().error("button '{}': no handler named '{}'", gameObject().name(), name);
  for (const auto& fn : fns)
    if (fn) scene().invoke(*this, "click", fn);
}

Widget* Button::graphic() const {
  if (Widget* w = targetGraphic.get()) return w;
  return gameObject().getComponent<Widget>();
}

Color Button::tint() const {
  if (!interactable) return disabledTint;
  if (held_.on) return pressedTint;
  return Color{};
}

}  // namespace zibbly
