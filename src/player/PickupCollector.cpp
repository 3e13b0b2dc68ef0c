/*
 * Handles what the character touches by tag, and runs the shield's countdown. A trigger raises the
 * shield and refills its timer; the frame update drains the timer and lowers the shield once it
 * reaches zero.
 */
#include "player/PickupCollector.hpp"

#include <string>

#include "platform/audio/AudioSource.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/ui/Text.hpp"
#include "shared/CoinTotal.hpp"
#include "shared/PoolTags.hpp"
#include "shared/RunState.hpp"

namespace zibbly {

void PickupCollector::onTriggerBegin(Collider2D& col) {
  GameObject& other = col.gameObject();
  PrefStore& prefs = engine().prefs();
  if (other.tag() == pooltags::kEnergyTag) {
    shield->setActive(true);
    shieldSound->play();  // heard while the effects bus is
    // Refilled rather than added to, so a second item restarts the full time instead of stacking.
    shieldTimer = 1;
    scene().destroy(other);
  } else if (other.tag() == pooltags::kCoinTag) {
    // Coins taken in a quick row share one chime rather than stuttering it.
    if (coinSound->time() >= kCoinSoundRestart || !coinSound->isPlaying()) coinSound->play();
    ++coinsTaken;
    scene().destroy(other);
    // After the run has ended a coin is still counted and removed, but neither stored nor shown.
    if (game->isGameOver) return;
    addCoins(prefs, 1);
    const std::string shown = std::to_string(coinsTaken);
    gameOverCoinText->setText(shown);
    runCoinText->setText(shown);
  }
}

void PickupCollector::onUpdate() {
  if (shieldTimer > -1) {
    shieldDown = false;
    shieldTimer -= kDrain * engine().clock().deltaTime();
  }
  // The flag and the -1 set below make this run once per countdown.
  if (shieldTimer <= 0 && !shieldDown) {
    shield->setActive(false);
    shieldSound->pause();
    shieldDown = true;
    shieldTimer = -1;
  }
}

}  // namespace zibbly
