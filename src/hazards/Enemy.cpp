#include "hazards/Enemy.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "player/PlayerCamera.hpp"
#include "run/GameManager.hpp"
#include "services/AdsController.hpp"
#include "shared/PoolTags.hpp"

namespace zibbly {

float fitPatrol(float x, float& distance, float halfWidth) {
  distance = std::min(distance, halfWidth);
  const float room = halfWidth - distance;
  return std::clamp(x, -room, room);
}

namespace {
// Puts an enemy that is past the band's edge back onto it; returns the side
// it was past (+1 right, -1 left), or 0 when it is inside.
float intoBand(GameObject& self, float halfWidth) {
  const Vec3 p = self.position();
  if (std::fabs(p.x) <= halfWidth) return 0;
  const float side = p.x > 0 ? 1.0f : -1.0f;
  self.setPosition({side * halfWidth, p.y, p.z});
  return side;
}
}  // namespace

void buzz(Engine& engine, int milliseconds) {
  if (AudioSystem* audio = engine.system<AudioSystem>()) audio->vibrate(milliseconds);
}

void holdCaughtPlayer(Collider2D& col) {
  Rigidbody2D* body = col.attachedRigidbody();
  if (!body) throw MissingReferenceError("'" + col.gameObject().name() + "' has no Rigidbody2D");
  body->setVelocity({0, 0});
  body->setGravityScale(Enemy::kCaughtGravityScale);
  col.setEnabled(false);
}

void patrolStep(GameObject& self, int& direction, float startX, float distance, float speed, float dt,
                float halfWidth) {
  // Stopped at the band's edge it is heading for, the enemy turns there as
  // it does at its patrol's own bound.
  if (direction == 1) {
    self.translate({speed * dt, 0, 0});
    if (intoBand(self, halfWidth) > 0 || startX - self.position().x < -distance) {
      direction = 0;
      self.setLocalScale({1, 1, 1});
    }
  } else if (direction == 0) {
    self.translate({-speed * dt, 0, 0});
    if (intoBand(self, halfWidth) < 0 || startX - self.position().x > distance) {
      direction = 1;
      self.setLocalScale({-1, 1, 1});
    }
  }
}

void Enemy::onEnabled() {
  startPosition = gameObject().position();
  // The run manager's "EnemyType" tag does not pick the look: all six are drawn here.
  look = engine().random().rangeInt(0, 6);
  const auto slot = static_cast<std::size_t>(look);
  picture->sprite = pictures.at(slot);
  speed = lookSpeeds.at(slot);
  distance = lookDistances.at(slot);
  startPosition.x = fitPatrol(startPosition.x, distance, patrolHalfWidth);
}

void Enemy::onUpdate() {
  GameObject& self = gameObject();
  patrolStep(self, direction, startPosition.x, distance, speed, engine().clock().deltaTime(), patrolHalfWidth);

  if (game->belowFloorLine(self)) game->addInactiveEnemy(self);
}

void Enemy::onTriggerBegin(Collider2D& col) {
  GameObject& other = col.gameObject();
  if (!pooltags::isPlayer(other)) return;
  const bool shieldUp = shield->activeSelf();
  GameObject& self = gameObject();

  // The sounds and buzzes go out whatever the effects switch says: its bus
  // decides whether they are heard or felt.
  if (shieldUp) {
    buzz(engine(), kShieldPopBuzzMs);
    GameObject& boom = scene().instantiate(*explosionTemplate, self.position());
    boom.setActive(true);
    scene().destroy(boom, kExplosionLife);
    // Gone for good: a shielded hit does not hand the enemy back to the pool.
    scene().destroy(self);
    return;
  }

  catchSound->play();
  buzz(engine(), kCatchBuzzMs);
  camera->shakeDownward = true;
  holdCaughtPlayer(col);
  ++caught;
  startRoutine(endRunAfterCatch());
}

Routine Enemy::endRunAfterCatch() {
  co_await waitSeconds(kCatchDelay);
  ads->showInterstitial();
  game->endGame();
}

}  // namespace zibbly
