#include "run/PanelButton.hpp"

#include <spdlog/spdlog.h>

#include "platform/core/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "run/PanelController.hpp"
#include "shared/PrefKeys.hpp"

namespace zibbly {

void PanelButton::onPressed() {
  engine().prefs().setInt(prefkeys::kInterst, 1);
  const std::string name = gameObject().name();
  if (name == "restartBtn") {
    hud->setActive(false);
    engine().prefs().setInt(prefkeys::kAgainnn, 1);
    engine().loadScene("InGaneScene");
    return;
  }
  panels->Action(name);
  if (name == "playBtn") {
    hud->setActive(true);
    engine().log().info("clicked here");
  }
  if (name == "backers") {
    engine().log().info("Quited");
    engine().quit();
  }
}

}  // namespace zibbly
