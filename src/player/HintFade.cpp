/*
 * Lowers the fade by 0.1 per second of game time and copies it to the group.
 */
#include "player/HintFade.hpp"

#include "platform/engine/Engine.hpp"
#include "platform/ui/CanvasGroup.hpp"

namespace zibbly {

void HintFade::onUpdate() {
  if (fade > -1.0f) {
    fade -= 0.1f * engine().clock().deltaTime();
    group->alpha = fade;
  }
}

}  // namespace zibbly
