#include "hazards/RoamingEnemy.hpp"

#include <stdexcept>
#include <string>

#include <spdlog/spdlog.h>

#include "hazards/Enemy.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "run/GameManager.hpp"
#include "shared/PoolTags.hpp"

namespace zibbly {

void RoamingEnemy::onEnabled() {
  startPosition = gameObject().position();
  look = pooltags::numberAfter(gameObject().tag(), pooltags::kEnemyTagPrefix);
  engine().log().info("Enemy type is {}", look);
  const auto slot = static_cast<std::size_t>(look);
  picture->sprite = pictures.at(slot);
  speed = lookSpeeds.at(slot);
  distance = lookDistances.at(slot);
  startPosition.x = fitPatrol(startPosition.x, distance, patrolHalfWidth);
}

void RoamingEnemy::onUpdate() {
  GameObject& self = gameObject();
  patrolStep(self, direction, startPosition.x, distance, speed, engine().clock().deltaTime(), patrolHalfWidth);
  if (game->belowFloorLine(self)) game->addInactiveEnemy(self);
}

void RoamingEnemy::onTriggerBegin(Collider2D& col) {
  GameObject& other = col.gameObject();
  if (!pooltags::isPlayer(other)) return;
  holdCaughtPlayer(col);
  ++caught;
  buzz(engine(), Enemy::kCatchBuzzMs);
  game->endGame();
}

}  // namespace zibbly
