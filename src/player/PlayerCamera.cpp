/*
 * Follows the target after the frame's other updates, moving the camera only when the target is
 * above the view's centre. The shake works through the same target, by changing its local height.
 */
#include "player/PlayerCamera.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/engine/Engine.hpp"

namespace zibbly {

void PlayerCamera::onLateUpdate() {
  GameObject* t = target.get();
  if (!t) return;
  auto* cam = gameObject().getComponent<Camera>();
  Camera* main = engine().mainCamera();
  if (!cam || !main) return;
  const Vec3 targetPos = t->position();
  const Vec3 v = cam->worldToViewport(targetPos);
  const Vec3 c = main->viewportToWorld({0.5f, 0.5f, v.z});
  // The offset from the view's centre, at the target's depth, to the target; adding it to the
  // camera's position would centre the target.
  const Vec3 delta = targetPos - c;
  const Vec3 here = gameObject().position();
  const Vec3 goal = here + delta;
  if (goal.y > here.y) {
    Vec3 next = smoothDamp(here, Vec3{0, goal.y, goal.z}, velocity, dampTime, kInfinity, engine().clock().deltaTime());
    // With a goal of 30 and a lead of 4, the camera is at least at 26. An infinite lead sets no
    // bound.
    next.y = std::max(next.y, goal.y - maxLead);
    gameObject().setPosition(next);
  }
}

Routine PlayerCamera::shake() {
  shakeOffset = shakeAmount;
  for (;;) {
    if (std::fabs(shakeOffset) <= 0.01f) co_return;
    const float m = std::fabs(shakeOffset) - 0.1f;
    // Starting from 1 and upward, the offsets run 0.9, -0.8, 0.7 and so on.
    shakeOffset = shakeDownward ? -m : m;
    shakeDownward = !shakeDownward;
    const Vec3 local = target->localPosition();
    target->setLocalPosition({local.x, shakeOffset, local.z});
    co_await nextFrame();
  }
}

}  // namespace zibbly
