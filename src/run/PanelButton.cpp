#include "run/PanelButton.hpp"

#include <spdlog/spdlog.h>

#include "platform/engine/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "run/PanelController.hpp"
#include "shared/PrefKeys.hpp"
#include "shared/SceneNames.hpp"

namespace zibbly {

void PanelButton::onPressed() {
  engine().prefs().setInt(prefkeys::kInterst, 1);
  const std::string name = gameObject().name();
  if (name == objnames::kRestartBtn) {
    hud->setActive(false);
    engine().prefs().setInt(prefkeys::kAgainnn, 1);
    engine().loadScene(kGameSceneName);
    return;
  }
  panels->Action(name);
  if (name == objnames::kPlayBtn) {
    hud->setActive(true);
    engine().log().info("clicked here");
  }
  if (name == objnames::kBackers) {
    engine().log().info("Quited");
    engine().quit();
  }
}

}  // namespace zibbly
