/*
 * Registers a drawing callback with the renderer while the component is enabled, and turns
 * world-unit marks and labels into pixel boxes whenever that callback runs.
 */
#include "platform/render/EffectLayer.hpp"

#include <cmath>

#include "platform/engine/Engine.hpp"
#include "platform/render/Renderer.hpp"

namespace zibbly {

void EffectLayer::draw(Renderer& renderer) const {
  const float ppu = renderer.pixelsPerUnit();
  // Written as a negated comparison so that NaN is turned away too.
  if (!(ppu > 0.0f)) return;
  for (const Mark& m : marks) {
    if (m.sprite) {
      renderer.drawSprite(m.sprite, m.centre, m.size, m.flipX, m.color);
      continue;
    }
    const Vec2 at = renderer.worldToPixels(m.centre);
    // A negative size still gives a box of positive width and height.
    const float w = std::fabs(m.size.x) * ppu, h = std::fabs(m.size.y) * ppu;
    renderer.fillRect({at.x - w * 0.5f, at.y - h * 0.5f, w, h}, m.color);
  }
  for (const Label& l : labels) {
    const Vec2 at = renderer.worldToPixels(l.centre);
    const float w = l.size.x * ppu, h = l.size.y * ppu;
    LabelStyle style;
    style.fontSize = l.fontSize * ppu;
    style.color = l.color;
    style.outline = l.outline;
    style.align = LabelStyle::Align::Center;
    renderer.drawText(l.text, {at.x - w * 0.5f, at.y - h * 0.5f, w, h}, style);
  }
}

void EffectLayer::onEnabled() {
  Renderer* r = engine().system<Renderer>();
  // An id of 0 means not registered; the check prevents a second layer.
  if (!r || layer_.id != 0) return;
  // The renderer outlives the scene's components, which give the layer back
  // when they stop being live.
  layer_.id = r->addWorldLayer(sortingOrder, [this](Renderer& rr) { draw(rr); });
}

// The callback holds this component's pointer, so the layer must go before the component does.
void EffectLayer::onDisabled() {
  if (layer_.id == 0) return;
  if (Renderer* r = engine().system<Renderer>()) r->removeLayer(layer_.id);
  layer_.id = 0;
}

}  // namespace zibbly
