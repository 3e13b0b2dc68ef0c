/*
 * Lowers a by 0.1 a second and copies it to ll's alpha until it reaches -1.
 */
#include "player/sess.hpp"

#include "platform/core/Engine.hpp"
#include "platform/ui/CanvasGroup.hpp"

namespace zibbly {

void sess::onUpdate() {
  if (a > -1.0f) {
    a -= 0.1f * engine().clock().deltaTime();
    ll->alpha = a;
  }
}

}  // namespace zibbly
