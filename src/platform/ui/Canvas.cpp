#include "platform/ui/Canvas.hpp"

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"

namespace zibbly {

float Canvas::scaleFactor() const {
  const Vec2 screen = engine().screenSize();
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
  return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
}

Vec2 Canvas::canvasToScreen(Vec2 c) const {
  const Vec2 screen = engine().screenSize();
  const float s = scaleFactor();
  return {screen.x * 0.5f + c.x * s, screen.y * 0.5f - c.y * s};
}

Vec2 Canvas::screenToCanvas(Vec2 p) const {
  const Vec2 screen = engine().screenSize();
  const float s = scaleFactor();
  if (s <= 0.0f) return {};
  return {(p.x - screen.x * 0.5f) / s, (p.y - screen.y * 0.5f) / s};
}

Vec2 Canvas::worldToCanvas(Vec3 world) const {
  const Vec3 d = world - gameObject().position();
  const Vec3 s = gameObject().lossyScale();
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
  for (const GameObject* o = &obj; o; o = o->parent())
    if (auto* c = o->getComponent<Canvas>()) found = c;
  return found;
}

}  // namespace zibbly
