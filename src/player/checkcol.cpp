/*
 * Handles energy and coin contacts by tag, and lets a count down to switch energy_player off.
 * Contacts restart the countdown, and onUpdate finishes it.
 */
#include "player/checkcol.hpp"

#include <string>

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/ui/Text.hpp"
#include "run/GameManager.hpp"
#include "shared/PrefKeys.hpp"

namespace zibbly {

void checkcol::onTriggerBegin(Collider2D& col) {
  GameObject& other = col.gameObject();
  PrefStore& prefs = engine().prefs();
  if (other.tag() == "energyy") {
    energy_player->setActive(true);
    if (prefs.getInt(prefkeys::kMsfx) == 1) electric_audio->play();
    a = 1;
    scene().destroy(other);
  } else if (other.tag() == "coin") {
    // Coins taken in a quick row share one chime rather than stuttering it.
    if (audioo->time() >= kCoinSoundRestart || !audioo->isPlaying()) audioo->play();
    ++coinss;
    // The coin is removed before the check on dead, so it disappears after the end of a run too,
    // without adding to the stored coins or refreshing the texts.
    scene().destroy(other);
    if (gmc->dead) return;
    prefs.setInt(prefkeys::kCoins, prefs.getInt(prefkeys::kCoins) + 1);
    const std::string shown = std::to_string(coinss);
    totalCoins->setText(shown);
    inGameAfter->setText(shown);
  }
}

void checkcol::onUpdate() {
  // A value above -1 means the countdown is running, and clearing fll arms the switch-off below.
  if (a > -1) {
    fll = false;
    a -= kDrain * engine().clock().deltaTime();
  }
  if (a <= 0 && !fll) {
    energy_player->setActive(false);
    electric_audio->pause();
    fll = true;
    // Parks the countdown: at -1 the first block is skipped and fll stays true, so the shutdown
    // isn't repeated each frame.
    a = -1;
  }
}

}  // namespace zibbly
