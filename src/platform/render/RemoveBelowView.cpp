/*
 * Compares the object's top edge with the view's bottom edge on every update.
 */
#include "platform/render/RemoveBelowView.hpp"

#include "platform/engine/Camera.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace zibbly {

void RemoveBelowView::onUpdate() {
  const Camera* cam = engine().mainCamera();
  if (!cam) return;
  GameObject& self = gameObject();
  const auto* sprite = self.getComponent<SpriteRenderer>();
  // Centre -8.5 and height 2 put the top at -7.5, still visible above a bottom edge at -8.
  const float top = self.position().y + (sprite ? sprite->boundsSize().y / 2 : 0.0f);
  if (top < cam->viewportToWorld({0, 0, 0}).y) scene().destroy(self);
}

}  // namespace zibbly
