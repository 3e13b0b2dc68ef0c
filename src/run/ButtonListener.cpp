/*
 * Routes a press by the object's name. A restart is handled completely here and returns early, so
 * SGUI doesn't receive it; other names go to SGUI first.
 */
#include "run/ButtonListener.hpp"

#include <spdlog/spdlog.h>

#include "platform/core/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "run/GUIControl.hpp"
#include "shared/PrefKeys.hpp"

namespace zibbly {

void ButtonListener::onPressed() {
  engine().prefs().setInt(prefkeys::kInterst, 1);
  const std::string name = gameObject().name();
  if (name == "restartBtn") {
    gc->setActive(false);
    // Stored before the scene load is requested, so the new scene can read it.
    engine().prefs().setInt(prefkeys::kAgainnn, 1);
    engine().loadScene("InGaneScene");
    return;
  }
  SGUI->Action(name);
  if (name == "playBtn") {
    gc->setActive(true);
    engine().log().info("clicked here");
  }
  if (name == "backers") {
    engine().log().info("Quited");
    engine().quit();
  }
}

}  // namespace zibbly
