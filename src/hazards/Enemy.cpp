#include "hazards/Enemy.hpp"

#include "platform/audio/AudioSource.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "player/PlayerCamera.hpp"
#include "run/GameManager.hpp"
#include "services/AdsController.hpp"
#include "shared/PoolTags.hpp"

namespace zibbly {

void Enemy::onEnabled() { takeLook(engine().random().rangeInt(0, static_cast<int>(looks.size()))); }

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
  catchPlayer(col);
  startRoutine(endRunAfterCatch());
}

Routine Enemy::endRunAfterCatch() {
  co_await waitSeconds(kCatchDelay);
  ads->showInterstitial();
  game->endGame();
}

}  // namespace zibbly
