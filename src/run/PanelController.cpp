/*
 * Chooses how a freshly loaded scene opens and carries out the panels' buttons, with a stored
 * integer taking a retry request from one scene load to the next. The retry branch writes 1;
 * onStart reads it, starts the run or shows the start panel, and puts it back to 0. When a run
 * ends, showCard brings up the game-over panel, directly or as the beat's callback.
 */
#include "run/PanelController.hpp"

#include <spdlog/spdlog.h>

#include "platform/engine/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "run/GameManager.hpp"
#include "run/InRunDisplay.hpp"
#include "run/RunEndBeat.hpp"
#include "run/RunSetup.hpp"
#include "shared/Difficulty.hpp"
#include "shared/PrefKeys.hpp"
#include "shared/SceneNames.hpp"

namespace zibbly {

void PanelController::onStart() {
  PrefStore& prefs = engine().prefs();
  if (!prefs.has(prefkeys::kStartRunOnLoad)) prefs.setInt(prefkeys::kStartRunOnLoad, 0);
  const int again = prefs.getInt(prefkeys::kStartRunOnLoad);
  if (again == 1) {
    // Direct restart: the run starts at once at the stored difficulty.
    display->showRun(InRunDisplay::Start::DirectRestart);
    startPanel->setActive(false);
    menuContent->setActive(true);
    // A stored number that matches no difficulty gives a null row, which forRestart ignores; the
    // run still resumes.
    setup->forRestart(difficultyFromStored(prefs.getInt(prefkeys::kDifficulty)));
    game->resumeGame();
  } else if (again == 0) {
    startPanel->setActive(true);
  }
  // One retry skips the start panel once. A value other than 0 or 1 takes neither branch and is
  // reset here too.
  prefs.setInt(prefkeys::kStartRunOnLoad, 0);
}

void PanelController::performAction(const std::string& nameOfButton) {
  if (nameOfButton == objnames::kPlayButton) {
    game->resumeGame();
    startPanel->setActive(false);
  } else if (nameOfButton == objnames::kReloadButton) {
    engine().loadScene(engine().activeSceneIndex());
    engine().prefs().setInt(prefkeys::kReloadActionUsed, 1);
  } else if (nameOfButton == objnames::kQuitButton) {
    engine().quit();
  } else if (nameOfButton == objnames::kRetryButton) {
    engine().loadScene(kGameSceneName);
    engine().prefs().setInt(prefkeys::kStartRunOnLoad, 1);
  } else {
    engine().log().info("No Action defined for {}", nameOfButton);
  }
}

void PanelController::showGameOverScreen() {
  // Once the card has been up, a later call shows it again without another beat.
  if (RunEndBeat* b = beat.get(); b && !cardShown_) {
    Ref<PanelController> self(*this);
    b->play([self] { self->showCard(); });  // a beat already on its way goes on
    return;
  }
  showCard();
}

void PanelController::showCard() {
  cardShown_ = true;
  gameOverPanel->setActive(true);
  game->resetCamera();
}

void PanelController::onQuit() { engine().prefs().setInt(prefkeys::kStartRunOnLoad, 0); }

}  // namespace zibbly
