#include "run/PanelController.hpp"

#include <spdlog/spdlog.h>

#include "platform/core/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/ui/ParticleEffect.hpp"
#include "run/GameManager.hpp"
#include "shared/PrefKeys.hpp"

namespace zibbly {

void PanelController::onStart() {
  PrefStore& prefs = engine().prefs();
  if (!prefs.has(prefkeys::kAgainnn)) prefs.setInt(prefkeys::kAgainnn, 0);
  const int again = prefs.getInt(prefkeys::kAgainnn);
  if (again == 1) {
    // Direct restart: the run starts at once at the stored difficulty.
    hud->setActive(true);
    StartPanel->setActive(false);
    menuContent->setActive(true);
    runCoins->setActive(true);
    switch (prefs.getInt(prefkeys::kGamePlay)) {
      case 1:
        engine().clock().setTimeScale(1.4f);
        easy->setActive(true);
        easyclouds->setActive(true);
        break;
      case 2:
        engine().clock().setTimeScale(1.4f);
        normalls->setActive(true);
        rains_cloudy->setActive(true);
        break;
      case 3:
        engine().clock().setTimeScale(1.56f);
        hardss->setActive(true);
        snowfall->setActive(true);
        snow->play();
        break;
      default: break;
    }
    game->resumeGame();
  } else if (again == 0) {
    StartPanel->setActive(true);
  }
  prefs.setInt(prefkeys::kAgainnn, 0);
}

void PanelController::Action(const std::string& nameOfButton) {
  if (nameOfButton == "playBtn") {
    game->resumeGame();
    StartPanel->setActive(false);
  } else if (nameOfButton == "Restart") {
    engine().loadScene(engine().activeSceneIndex());
    engine().prefs().setInt(prefkeys::kAgain, 1);
  } else if (nameOfButton == "backBtn") {
    engine().quit();
  } else if (nameOfButton == "restartBtn") {
    engine().loadScene("InGaneScene");
    engine().prefs().setInt(prefkeys::kAgainnn, 1);
  } else {
    engine().log().info("No Action defined for {}", nameOfButton);
  }
}

void PanelController::showGameOverScreen() { GameOverPanel->setActive(true); }

void PanelController::onQuit() { engine().prefs().setInt(prefkeys::kAgainnn, 0); }

}  // namespace zibbly
