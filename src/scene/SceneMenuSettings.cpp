// The settings panel: the music, sound-effect and steering switches, which
// slide in when the panel opens, and the hint under the steering row.
#include "menu/MenuController.hpp"
#include "menu/SettingsSlideIn.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "player/DeviceHint.hpp"
#include "player/HintFade.hpp"
#include "scene/HudLayout.hpp"
#include "scene/MenuKit.hpp"
#include "scene/SceneMenuParts.hpp"
#include "scene/UiBuilder.hpp"
#include "shared/HandlerNames.hpp"

namespace zibbly::menuparts {

using namespace menukit;

void buildSettings(Engine& e, GameObject& start, MenuController& h) {
  const Vec2 c{0, -200}, s{860, 780};
  GameObject& set = dialog(e, start, "settingsPanel", c, s, "Settings");
  closeButton(e, set, "closeSettings", c, s, handlers::kCloseSettings);
  auto rowLabel = [&](const char* name, const char* text, float y) {
    cardText(e, set, name, text, {-100, y}, {560, 90}, 58).align = LabelStyle::Align::Left;
  };
  rowLabel("music label", "Music", SettingsSlideIn::kMusicRowY);
  rowLabel("effects label", "Sound effects", SettingsSlideIn::kEffectsRowY);
  rowLabel("control label", "Steering", SettingsSlideIn::kControlRowY);
  // The switches wait below the screen; the settings button slides them in.
  constexpr float kParked = -1200;
  auto sw = [&](const char* name, const char* sprite, float x, const char* handler) -> GameObject& {
    return ui::button(e, set, name, sprite, {x, kParked}, {130, 130}, handler).gameObject();
  };
  GameObject& soundOn = sw("sound_on", "ui_music_on", 280, handlers::kMusicOff);
  GameObject& soundOff = sw("sound_off", "ui_music_off", 280, handlers::kMusicOn);
  GameObject& sfxOn = sw("sfx_on", "ui_sfx_on", 280, handlers::kEffectsOff);
  GameObject& sfxOff = sw("sfx_off", "ui_sfx_off", 280, handlers::kEffectsOn);
  GameObject& tilt = sw("sensor", "ui_tilt", 170, handlers::kChooseTiltSteering);
  GameObject& touch = sw("manul", "ui_touch", 330, handlers::kChooseButtonSteering);
  // The chosen mode's marker: a check on its button.
  auto marker = [&](GameObject& on, const char* name) -> GameObject& {
    Image& m = ui::image(e, on, name, "ui_check", {48, 48}, {64, 64});
    m.raycastTarget = false;
    return m.gameObject();
  };
  h.tiltModeMarker = marker(tilt, "sensorr");
  h.buttonModeMarker = marker(touch, "manuall");
  h.musicOnSwitch = soundOn;
  h.musicOffSwitch = soundOff;
  h.effectsOnSwitch = sfxOn;
  h.effectsOffSwitch = sfxOff;
  // What each steering mode means, shown for a while when it is picked.
  auto fading = [&](const char* name, const char* text, float y) -> HintFade& {
    Text& t = cardText(e, set, name, text, {0, y}, {780, 60}, 42, Color::rgb(kMuted));
    auto& group = t.gameObject().addComponent<CanvasGroup>();
    group.alpha = 0;
    auto& f = t.gameObject().addComponent<HintFade>();
    f.group = group;
    f.fade = -1;  // nothing to show until a mode is picked
    return f;
  };
  h.tiltHint = fading("ssc", hudlayout::kTiltByPhone, -445);
  auto& tiltWords = h.tiltHint->gameObject().addComponent<DeviceHint>();
  tiltWords.phoneWords = hudlayout::kTiltByPhone;
  tiltWords.keysWords = hudlayout::kTiltByKeys;
  h.touchHint = fading("ssc2", "Hold a side of the screen to steer", -505);

  GameObject& tw = e.scene().createObject("tweenings");
  auto& slides = tw.addComponent<SettingsSlideIn>();
  slides.musicOn = soundOn;
  slides.musicOff = soundOff;
  slides.effectsOn = sfxOn;
  slides.effectsOff = sfxOff;
  slides.tiltMode = tilt;
  slides.buttonMode = touch;
  slides.panel = set;
  Ref<SettingsSlideIn> tref(slides);
  e.bindHandler(handlers::kSlideSettingsIn, [tref] { tref->slideIn(); });
  Ref<GameObject> panel(set);
  e.bindHandler(handlers::kOpenSettings, [panel] { panel->setActive(true); });
  e.bindHandler(handlers::kCloseSettings, [panel] { panel->setActive(false); });
  set.setActive(false);
}

}  // namespace zibbly::menuparts
