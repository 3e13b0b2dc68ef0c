/*
 * Moves an enemy around its placement and ends the run when the player touches it. Enabling takes
 * the centre, picture, speed and range that the updates then use, and dropping below the floor
 * line hands the enemy to the run manager.
 */
#include "hazards/Mrenem.hpp"

#include <stdexcept>
#include <string>

#include <spdlog/spdlog.h>

#include "hazards/Enemy.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "run/GameManager.hpp"
#include "shared/PoolTags.hpp"

namespace zibbly {

void Mrenem::onEnabled() {
  startPosition = gameObject().position();
  enemyType = pooltags::numberAfter(gameObject().tag(), "EnemyType");
  engine().log().info("Enemy type is {}", enemyType);
  // One index reads three parallel lists, so each needs an entry for the type; at() throws on a
  // short one.
  const auto look = static_cast<std::size_t>(enemyType);
  mySpriteRenderer->sprite = mySprites.at(look);
  speed = enemySpeed.at(look);
  distance = enemyDistance.at(look);
}

void Mrenem::onUpdate() {
  GameObject& self = gameObject();
  patrolStep(self, direction, startPosition.x, distance, speed, engine().clock().deltaTime());
  if (Game->belowFloorLine(self)) Game->addInactiveEnemy(self);
}

void Mrenem::onTriggerBegin(Collider2D& col) {
  GameObject& other = col.gameObject();
  if (!pooltags::isPlayer(other)) return;
  // Checked before anything changes: a player without a body throws with its contacts still on and
  // the catch uncounted.
  Rigidbody2D* body = col.attachedRigidbody();
  if (!body) throw MissingReferenceError("'" + other.name() + "' has no Rigidbody2D");
  body->setVelocity({0, 0});
  body->setGravityScale(Enemy::kCaughtGravityScale);
  col.setEnabled(false);
  ++caught;
  Game->endGame();
}

}  // namespace zibbly
