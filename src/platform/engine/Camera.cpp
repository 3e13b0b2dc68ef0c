#include "platform/engine/Camera.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/engine/Engine.hpp"

namespace zibbly {

float Camera::aspect() const {
  const ScreenArea a = engine().gameArea();
  return a.h > 0.0f ? a.w / a.h : 1.0f;
}

Vec3 Camera::viewportToWorld(Vec3 v) const {
  const Vec3 c = gameObject().position();
  const float h = orthographicSize, a = aspect();
  return {c.x + (2.0f * v.x - 1.0f) * h * a, c.y + (2.0f * v.y - 1.0f) * h, c.z + v.z};
}

Vec3 Camera::worldToViewport(Vec3 w) const {
  const Vec3 c = gameObject().position();
  const float h = orthographicSize, a = aspect();
  return {(w.x - c.x) / (2.0f * h * a) + 0.5f, (w.y - c.y) / (2.0f * h) + 0.5f, w.z - c.z};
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
