#include "hazards/PatrollingEnemy.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "run/GameManager.hpp"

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

void buzz(Engine& engine, int milliseconds) {
  if (AudioSystem* audio = engine.system<AudioSystem>()) audio->vibrate(milliseconds);
}

void PatrollingEnemy::takeLook(int n) {
  startPosition = gameObject().position();
  look = n;
  const Look& worn = looks.at(static_cast<std::size_t>(n));
  picture->sprite = worn.picture;
  speed = worn.speed;
  distance = worn.distance;
  startPosition.x = fitPatrol(startPosition.x, distance, patrolHalfWidth);
}

void PatrollingEnemy::patrol() {
  GameObject& self = gameObject();
  patrolStep(self, direction, startPosition.x, distance, speed, engine().clock().deltaTime(), patrolHalfWidth);
  if (game->belowFloorLine(self)) game->addInactiveEnemy(self);
}

void PatrollingEnemy::catchPlayer(Collider2D& col) {
  Rigidbody2D* body = col.attachedRigidbody();
  if (!body) throw MissingReferenceError("'" + col.gameObject().name() + "' has no Rigidbody2D");
  body->setVelocity({0, 0});
  body->setGravityScale(kCaughtGravityScale);
  col.setEnabled(false);
  ++caught;
}

}  // namespace zibbly
