#include "hazards/Mrenem.hpp"

#include <charconv>
#include <stdexcept>
#include <string>

#include <spdlog/spdlog.h>

#include "hazards/Enemy.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "run/GameManager.hpp"

namespace zibbly {

namespace {

// "EnemyType1" -> 1. Anything else is a scene fault, reported by the hook guard.
int lookFromTag(const std::string& tag) {
  static constexpr std::string_view kPrefix = "EnemyType";
  std::string rest = tag;
  if (auto at = rest.find(kPrefix); at != std::string::npos) rest.erase(at, kPrefix.size());
  int look = 0;
  auto [end, err] = std::from_chars(rest.data(), rest.data() + rest.size(), look);
  if (err != std::errc() || end != rest.data() + rest.size() || rest.empty())
    throw std::invalid_argument("enemy tag '" + tag + "' names no look");
  return look;
}

}  // namespace

void Mrenem::onEnabled() {
  startPosition = gameObject().position();
  enemyType = lookFromTag(gameObject().tag());
  engine().log().info("Enemy type is {}", enemyType);
  const auto look = static_cast<std::size_t>(enemyType);
  mySpriteRenderer->sprite = mySprites.at(look);
  speed = enemySpeed.at(look);
  distance = enemyDistance.at(look);
}

void Mrenem::onUpdate() {
  GameObject& self = gameObject();
  patrolStep(self, direction, startPosition.x, distance, speed, engine().clock().deltaTime());
  if (Game->floor->position().y > self.position().y + 1.0f) Game->addInactiveEnemy(self);
}

void Mrenem::onTriggerBegin(Collider2D& col) {
  GameObject& other = col.gameObject();
  if (other.name().find("Player") == std::string::npos) return;
  Rigidbody2D* body = col.attachedRigidbody();
  if (!body) throw MissingReferenceError("'" + other.name() + "' has no Rigidbody2D");
  body->setVelocity({0, 0});
  body->setGravityScale(Enemy::kCaughtGravityScale);
  col.setEnabled(false);
  ++caught;
  Game->endGame();
}

}  // namespace zibbly
