/*
 * Measures the world-space box a sprite covers, from its object's scale and position.
 */
#include "platform/render/SpriteRenderer.hpp"

#include <cmath>

#include "platform/core/GameObject.hpp"

namespace zibbly {

Vec2 SpriteRenderer::boundsSize() const {
  // Both sides must be positive: a drawSize of {2, 0} is ignored whole.
  const Vec2 base = (drawSize.x > 0.0f && drawSize.y > 0.0f) ? drawSize : sprite.size;
  const Vec3 s = gameObject().lossyScale();
  return {base.x * std::fabs(s.x), base.y * std::fabs(s.y)};
}

Vec3 SpriteRenderer::boundsCenter() const { return gameObject().position(); }

}  // namespace zibbly
