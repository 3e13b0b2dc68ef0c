/*
 * Recomputes the image's colour each frame from the clock alone, so no error builds up between
 * frames.
 */
#include "menu/BlueRedFade.hpp"

#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/ui/Image.hpp"

namespace zibbly {

void BlueRedFade::onStart() { background = gameObject().getComponent<Image>(); }

void BlueRedFade::onUpdate() {
  const float t = engine().clock().time();
  // Maps the sine's -1..1 to 0..1: a sine of 0 gives 0.5, the purple (0.5, 0, 0.5).
  const float f = (std::sin(t * speed) + 1.0f) * 0.5f;
  constexpr Color red{1.0f, 0.0f, 0.0f, 1.0f};
  constexpr Color blue{0.0f, 0.0f, 1.0f, 1.0f};
  background->color = Color{red.r + (blue.r - red.r) * f, red.g + (blue.g - red.g) * f, red.b + (blue.b - red.b) * f,
                            red.a + (blue.a - red.a) * f};
}

}  // namespace zibbly
