/*
 * Derives the view's width from the camera's height and the screen's shape, then scales the
 * object's x to match.
 */
#include "platform/render/FitToViewWidth.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace zibbly {

void FitToViewWidth::resize() {
  auto* renderer = gameObject().getComponent<SpriteRenderer>();
  if (!renderer) return;
  // Reset before the checks below, so an early return leaves scale 1.
  gameObject().setLocalScale({1.0f, 1.0f, 1.0f});
  // The sprite's own width at scale 1 (the drawn size when the scene set one).
  const float w =
      renderer->drawSize.x > 0.0f && renderer->drawSize.y > 0.0f ? renderer->drawSize.x : renderer->sprite.size.x;
  const Camera* cam = engine().mainCamera();
  const Vec2 screen = engine().screenSize();
  if (!renderer->sprite || w <= 0.0f || !cam || screen.y <= 0.0f) return;
  const float H = 2.0f * cam->orthographicSize;
  // With orthographicSize 8 and a 900 by 1600 screen, W is 9; a sprite 3 wide gets x scale 3.
  const float W = H / screen.y * screen.x;
  gameObject().setLocalScale({W / w, 1.0f, 1.0f});
}

}  // namespace zibbly
