/*
 * Each frame tests the roamer's x against both limits and steps it inward, so one far outside
 * returns over several frames.
 */
#include "hazards/RoamerPush.hpp"

#include "platform/engine/Engine.hpp"

namespace zibbly {

void RoamerPush::onUpdate() {
  GameObject& pushed = *roamer;
  const float h = gameObject().position().y;
  const float push = engine().clock().deltaTime() + kPush;
  if (pushed.position().x <= kLeftLimit) pushed.translate({push, h, 0});
  if (pushed.position().x >= kRightLimit) pushed.translate({-push, -h, 0});
}

}  // namespace zibbly
