/*
 * Sets the enemy's look from the number in its tag on enabling, and ends the run on contact with
 * the player; other colliders are ignored before anything buzzes or stops.
 */
#include "hazards/RoamingEnemy.hpp"

#include <spdlog/spdlog.h>

#include "platform/engine/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "run/GameManager.hpp"
#include "shared/PoolTags.hpp"

namespace zibbly {

void RoamingEnemy::onEnabled() {
  const int n = pooltags::numberAfter(gameObject().tag(), pooltags::kEnemyTagPrefix);
  engine().log().info("Enemy type is {}", n);
  takeLook(n);
}

void RoamingEnemy::onTriggerBegin(Collider2D& col) {
  GameObject& other = col.gameObject();
  if (!pooltags::isPlayer(other)) return;
  catchPlayer(col);
  buzz(engine(), kCatchBuzzMs);
  game->endGame();
}

}  // namespace zibbly
