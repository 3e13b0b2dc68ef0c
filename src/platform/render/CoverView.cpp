/*
 * Enlarges a backdrop's drawn size each frame from the size noted at start, so the growth never
 * accumulates.
 */
#include "platform/render/CoverView.hpp"

#include <algorithm>

#include "platform/core/GameObject.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace zibbly {

void CoverView::onStart() {
  if (const auto* r = gameObject().getComponent<SpriteRenderer>())
    authored_ = r->drawSize.x > 0.0f && r->drawSize.y > 0.0f ? r->drawSize : r->sprite.size;
}

void CoverView::onLateUpdate() {
  auto* r = gameObject().getComponent<SpriteRenderer>();
  const Camera* cam = engine().mainCamera();
  if (!r || !cam || authored_.x <= 0.0f || authored_.y <= 0.0f) return;
  // Takes the larger shortfall: 9 by 16 authored in a 9 by 20 view gives k = 1.25, drawn 11.25 by
  // 20.
  const float k = std::max({1.0f, 2.0f * cam->halfWidth() / authored_.x, 2.0f * cam->halfHeight() / authored_.y});
  r->drawSize = authored_ * k;
}

}  // namespace zibbly
