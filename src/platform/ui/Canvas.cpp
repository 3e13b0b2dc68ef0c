/*
 * Converts between canvas units, viewport pixels and world positions, and finds an object's
 * outermost canvas. The pixel conversions depend on scaleFactor(), so those that divide by it
 * first handle a scale of 0. Sizes are read from the engine on each call.
 */
#include "platform/ui/Canvas.hpp"

#include <algorithm>

#include "platform/core/GameObject.hpp"
#include "platform/engine/Engine.hpp"

namespace zibbly {

float Canvas::scaleFactor() const {
  const ScreenArea a = engine().interfaceArea();
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
  // The smaller ratio fits both sides: a 1080 x 2400 area with the default reference gives min(1,
  // 1.25) = 1, and edgeSpare() is then (2400 - 1920) / 2 = 240.
  return std::min(a.w / referenceResolution.x, a.h / referenceResolution.y);
}

float Canvas::edgeSpare() const {
  const float s = scaleFactor();
  if (s <= 0.0f) return 0.0f;
  return std::max(0.0f, engine().interfaceArea().h / s - referenceResolution.y) * 0.5f;
}

Vec2 Canvas::canvasToScreen(Vec2 c) const {
  const Vec2 centre = engine().interfaceArea().centre();
  const float top = engine().screenSize().y - centre.y;  // the centre, counted from the top
  const float s = scaleFactor();
  return {centre.x + c.x * s, top - c.y * s};
}

Vec2 Canvas::screenToCanvas(Vec2 p) const {
  const Vec2 centre = engine().interfaceArea().centre();
  const float s = scaleFactor();
  if (s <= 0.0f) return {};
  return {(p.x - centre.x) / s, (p.y - centre.y) / s};
}

Vec2 Canvas::worldToCanvas(Vec3 world) const {
  const Vec3 d = world - gameObject().position();
  const Vec3 s = gameObject().lossyScale();
  // An axis scaled to 0 maps to 0 instead of dividing by zero.
  auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {div(d.x, s.x), div(d.y, s.y)};
}

Vec2 Canvas::viewportInCanvasUnits() const {
  const float s = scaleFactor();
  if (s <= 0.0f) return referenceResolution;
  return engine().screenSize() / s;
}

Canvas* Canvas::rootOf(const GameObject& obj) {
  Canvas* found = nullptr;
  // The walk goes on to the top, so a higher canvas replaces a nested one.
  for (const GameObject* o = &obj; o; o = o->parent())
    if (auto* c = o->getComponent<Canvas>()) found = c;
  return found;
}

}  // namespace zibbly
