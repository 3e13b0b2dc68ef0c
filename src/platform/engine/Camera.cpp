#include "platform/engine/Camera.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/engine/Engine.hpp"

namespace zibbly {

float Camera::halfWidth() const { return orthographicSize * referenceAspect; }

float Camera::halfHeight() const {
  const ScreenArea a = engine().gameArea();
  // Taller than the reference shape by half a pixel or more: the view grows
  // upward and downward alike, keeping its width. Anything less is rounding,
  // and the view stays exactly the authored one.
  if (a.w > 0.0f && referenceAspect > 0.0f && a.h - a.w / referenceAspect >= 0.5f) return halfWidth() * a.h / a.w;
  return orthographicSize;
}

float Camera::aspect() const {
  const float h = halfHeight();
  return h > 0.0f ? halfWidth() / h : 1.0f;
}

Vec3 Camera::viewportToWorld(Vec3 v) const {
  const Vec3 c = gameObject().position();
  const float hw = halfWidth(), hh = halfHeight();
  return {c.x + (2.0f * v.x - 1.0f) * hw, c.y + (2.0f * v.y - 1.0f) * hh, c.z + v.z};
}

Vec3 Camera::worldToViewport(Vec3 w) const {
  const Vec3 c = gameObject().position();
  const float hw = halfWidth(), hh = halfHeight();
  return {(w.x - c.x) / (2.0f * hw) + 0.5f, (w.y - c.y) / (2.0f * hh) + 0.5f, w.z - c.z};
}

Vec3 Camera::screenToViewport(Vec3 s) const {
  const ScreenArea a = engine().gameArea();
  return {(s.x - a.x) / a.w, (s.y - a.y) / a.h, s.z};
}

Vec3 Camera::viewportToScreen(Vec3 v) const {
  const ScreenArea a = engine().gameArea();
  return {a.x + v.x * a.w, a.y + v.y * a.h, v.z};
}

Vec3 Camera::screenToWorld(Vec3 s) const { return viewportToWorld(screenToViewport(s)); }
Vec3 Camera::worldToScreen(Vec3 w) const { return viewportToScreen(worldToViewport(w)); }

void Camera::onCreated() {
  if (isMain) engine().setMainCamera(this);
}

void Camera::onDestroyed() {
  if (engine().mainCamera() == this) engine().setMainCamera(nullptr);
}

}  // namespace zibbly
