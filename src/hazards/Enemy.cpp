#include "hazards/Enemy.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioSource.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "player/PlayerCamera.hpp"
#include "run/GameManager.hpp"
#include "services/AdsController.hpp"
#include "shared/PoolTags.hpp"
#include "shared/PrefKeys.hpp"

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
  // The sound starts with the object: set its volume now, not a frame late.
  applyLoopVolume();
}

void Enemy::applyLoopVolume() {
  // Any other stored value leaves the volume as it is.
  const int msfx = engine().prefs().getInt(prefkeys::kEffectsOn);
  if (msfx == 1) loopSound->setVolume(kLoopVolume);
  if (msfx == 0) loopSound->setVolume(0);
}

void Enemy::onUpdate() {
  applyLoopVolume();

  GameObject& self = gameObject();
  patrolStep(self, direction, startPosition.x, distance, speed, engine().clock().deltaTime(), patrolHalfWidth);

  if (game->belowFloorLine(self)) game->addInactiveEnemy(self);
}

void Enemy::onTriggerBegin(Collider2D& col) {
  GameObject& other = col.gameObject();
  if (!pooltags::isPlayer(other)) return;
  const bool shieldUp = shield->activeSelf();
  const int msfx = engine().prefs().getInt(prefkeys::kEffectsOn);
  GameObject& self = gameObject();

  if (shieldUp) {
    if (msfx == 1) {
      explosionSound->setVolume(1);
      engine().vibrate(kShieldPopBuzzMs);
    }
    if (msfx == 0) explosionSound->setVolume(0);
    GameObject& boom = scene().instantiate(*explosionTemplate, self.position());
    boom.setActive(true);
    scene().destroy(boom, kExplosionLife);
    // Gone for good: a shielded hit does not hand the enemy back to the pool.
    scene().destroy(self);
    return;
  }

  if (msfx == 1) {
    catchSound->play();
    engine().vibrate(kCatchBuzzMs);
  }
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
