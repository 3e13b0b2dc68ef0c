/*
 * Tints the sky by the view's height, from white at the ground through the middle colour to the
 * top one.
 */
#include "effects/SkyShade.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace zibbly {

namespace {

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

}  // namespace

Color SkyShade::shadeAt(const SkyLight& light, float height) {
  const float t = light.topHeight > 0.0f ? std::clamp(height / light.topHeight, 0.0f, 1.0f) : 0.0f;
  // Rounded down to a fortieth: 100 units up of 300 gives 13/40 = 0.325, which is 0.65 of the way
  // from white to the middle colour.
  const float step = std::floor(t * static_cast<float>(kSteps)) / static_cast<float>(kSteps);
  const Color ground{1.0f, 1.0f, 1.0f, 1.0f}, middle = Color::rgb(light.middle), top = Color::rgb(light.top);
  return step < 0.5f ? mix(ground, middle, step * 2.0f) : mix(middle, top, step * 2.0f - 1.0f);
}

void SkyShade::onLateUpdate() {
  SpriteRenderer* s = sky.get();
  if (!s) return;
  const Color shade = shadeAt(light, gameObject().position().y - groundHeight);
  if (!(s->color == shade)) s->color = shade;
}

}  // namespace zibbly
