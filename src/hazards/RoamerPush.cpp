#include "hazards/RoamerPush.hpp"

#include "platform/engine/Engine.hpp"

namespace zibbly {

void RoamerPush::onUpdate() {
  GameObject& roamer = *enemy;
  const float h = gameObject().position().y;
  const float push = engine().clock().deltaTime() + kPush;
  if (roamer.position().x <= kLeftLimit) roamer.translate({push, h, 0});
  if (roamer.position().x >= kRightLimit) roamer.translate({-push, -h, 0});
}

}  // namespace zibbly
