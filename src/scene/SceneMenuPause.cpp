// The pause panel: resume, retry, back to the menu, and the sound switches.
#include "menu/MenuController.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/KeyShortcut.hpp"
#include "platform/ui/Panel.hpp"
#include "platform/ui/Text.hpp"
#include "scene/MenuKit.hpp"
#include "scene/SceneMenuParts.hpp"
#include "scene/UiBuilder.hpp"
#include "shared/HandlerNames.hpp"

namespace zibbly::menuparts {

using namespace menukit;

void buildPausePanel(Engine& e, GameObject& canvas, MenuController& h) {
  const Vec2 c{0, 0}, s{800, 960};
  GameObject& pause = dialog(e, canvas, "goback_panel", c, s, "Paused");
  std::vector<Key> resumeKeys = kPauseKeys;
  resumeKeys.insert(resumeKeys.end(), kConfirmKeys.begin(), kConfirmKeys.end());
  KeyShortcut::addTo(ui::button(e, pause, "resume", "ui_play", {0, 150}, {260, 260}, handlers::kResume).gameObject(),
                     resumeKeys);
  captionedButton(e, pause, "Retryy", "ui_restart", {-150, -120}, handlers::kRetry, "");
  // Home from a pause: againPPlay, which also brings the clock back to 1
  // (reload would keep the paused scale and the menu would stand still).
  captionedButton(e, pause, "pauseHome", "ui_home", {150, -120}, handlers::kBackToMenu, "");
  cardText(e, pause, "retry caption", "Retry", {-150, -235}, {260, 60}, kSmallestText, Color::rgb(kMuted));
  cardText(e, pause, "menu caption", "Menu", {150, -235}, {260, 60}, kSmallestText, Color::rgb(kMuted));
  auto sw = [&](const char* name, const char* sprite, float x, const char* handler) -> GameObject& {
    return ui::button(e, pause, name, sprite, {x, -350}, {kSwitch, kSwitch}, handler).gameObject();
  };
  h.pauseMusicOnSwitch = sw("sound_on1", "ui_music_on", -80, handlers::kMusicOff);
  h.pauseMusicOffSwitch = sw("sound_off1", "ui_music_off", -80, handlers::kMusicOn);
  h.pauseEffectsOnSwitch = sw("sfx_on1", "ui_sfx_on", 80, handlers::kEffectsOff);
  h.pauseEffectsOffSwitch = sw("sfx_off1", "ui_sfx_off", 80, handlers::kEffectsOn);
  h.pausePanel = inactive(pause);
}

}  // namespace zibbly::menuparts
