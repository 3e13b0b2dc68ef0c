/*
 * Works out a widget's box from its object's position and scale and the root canvas above it.
 * canvasCenter and canvasSize give the box in canvas units, screenRect combines them into pixels,
 * and containsScreenPoint tests a point against that rectangle. The widget stores no results, so
 * each call asks for the canvas and transforms again.
 */
#include "platform/ui/Widget.hpp"

#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/UiAnchor.hpp"

namespace zibbly {

namespace {
// The widget's scale relative to its canvas object's.
Vec2 relativeScale(const GameObject& obj, const Canvas& canvas) {
  const Vec3 s = obj.lossyScale();
  const Vec3 c = canvas.gameObject().lossyScale();
  // A canvas scale of 0 gives a ratio of 0, so the box shrinks to nothing instead of turning
  // infinite or NaN. An object scale of 1 under a canvas scale of 2 gives 0.5, and a size of 100
  // becomes 50.
  auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {div(s.x, c.x), div(s.y, c.y)};
}
}  // namespace

Canvas* Widget::canvas() const { return Canvas::rootOf(gameObject()); }

Vec2 Widget::canvasCenter() const {
  const Canvas* c = canvas();
  if (!c) return {};
  if (fillCanvas) return {};
  Vec2 at = c->worldToCanvas(gameObject().position()) + offset;
  if (const UiAnchor* a = UiAnchor::of(gameObject()))
    at.y += a->edge == UiAnchor::Edge::Top ? c->edgeSpare() : -c->edgeSpare();
  return at;
}

Vec2 Widget::canvasSize() const {
  const Canvas* c = canvas();
  if (!c) return {};
  if (fillCanvas) return c->viewportInCanvasUnits();
  const Vec2 r = relativeScale(gameObject(), *c);
  return {std::fabs(size.x * r.x), std::fabs(size.y * r.y)};
}

SDL_FRect Widget::screenRect() const {
  const Canvas* c = canvas();
  if (!c) return {0.0f, 0.0f, 0.0f, 0.0f};
  if (fillCanvas) {
    const Vec2 screen = engine().screenSize();
    return {0.0f, 0.0f, screen.x, screen.y};
  }
  const float s = c->scaleFactor();
  const Vec2 centre = c->canvasToScreen(canvasCenter());
  const Vec2 sz = canvasSize() * s;
  return {centre.x - sz.x * 0.5f, centre.y - sz.y * 0.5f, sz.x, sz.y};
}

bool Widget::containsScreenPoint(Vec2 p) const {
  const SDL_FRect r = screenRect();
  // Edges count as inside, so without this test the empty box of a widget under no canvas would
  // still catch a point exactly on the top-left corner.
  if (r.w <= 0.0f || r.h <= 0.0f) return false;
  const float x = p.x;
  const float y = engine().screenSize().y - p.y;  // to top-left origin
  return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}

float Widget::groupAlpha() const { return CanvasGroup::stateOf(gameObject()).alpha; }

bool Widget::mirrored() const {
  const Canvas* c = canvas();
  return c && relativeScale(gameObject(), *c).x < 0.0f;
}

}  // namespace zibbly
