/*
 * Acts on a press by the object's name: retry reloads the game scene and returns, while other
 * names go to the panel controller before play and quit add their own step.
 */
#include "run/PanelButton.hpp"

#include <spdlog/spdlog.h>

#include "platform/engine/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "run/InRunDisplay.hpp"
#include "run/PanelController.hpp"
#include "shared/PrefKeys.hpp"
#include "shared/SceneNames.hpp"

namespace zibbly {

void PanelButton::onPressed() {
  engine().prefs().setInt(prefkeys::kButtonPressed, 1);
  const std::string name = gameObject().name();
  if (name == objnames::kRetryButton) {
    display->hide();
    // Stored as a preference to outlast the load; DailySession::beginBuild() reads 1 as a retry.
    engine().prefs().setInt(prefkeys::kStartRunOnLoad, 1);
    engine().loadScene(kGameSceneName);
    return;
  }
  panels->performAction(name);
  if (name == objnames::kPlayButton) {
    display->showRun(InRunDisplay::Start::PlayButton);
    engine().log().info("clicked here");
  }
  if (name == objnames::kQuitAndLogButton) {
    engine().log().info("Quited");
    engine().quit();
  }
}

}  // namespace zibbly
