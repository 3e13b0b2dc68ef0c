// The settings panel: the music, sound-effect and steering switches, which
// slide in when the panel opens, the hints under the steering row, and the
// tilt's sensitivity and level.
#include "menu/MenuController.hpp"
#include "menu/SettingsSlideIn.hpp"
#include "menu/TiltControls.hpp"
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

namespace {

// Where each row of the panel stands. The switches' own objects land on the
// slide-in's heights (SettingsSlideIn); the buttons on them stand this far
// above or below, so that rows of thumb-sized buttons keep apart (the
// slide-in's heights are 122 and 141 units apart, a button 150).
constexpr float kMusicShown = 20.0f;
constexpr float kEffectsShown = -152.0f;
constexpr float kControlShown = -329.4f;
constexpr float kSensitivityY = -600.0f;
constexpr float kLevelY = -765.0f;
constexpr float kLevelWordsY = -858.0f;

}  // namespace

void buildSettings(Engine& e, GameObject& start, MenuController& h) {
  const Vec2 c{0, -300}, s{920, 1180};
  GameObject& set = dialog(e, start, "settingsPanel", c, s, "Settings");
  closeButton(e, set, "closeSettings", c, s, handlers::kCloseSettings);
  auto rowLabel = [&](const char* name, const char* text, float y) {
    cardText(e, set, name, text, {-120, y}, {560, 90}, 58).align = LabelStyle::Align::Left;
  };
  rowLabel("music label", "Music", kMusicShown);
  rowLabel("effects label", "Sound effects", kEffectsShown);
  rowLabel("control label", "Steering", kControlShown);
  // The switches wait below the screen; the settings button slides them in.
  // Each slides to its row's height and shows its button a little above or
  // below it, where its row is drawn.
  constexpr float kParked = -1200;
  // A row: the height its switches slide to and the height they show at.
  struct Row {
    float slideY, shownY;
  };
  constexpr Row music{SettingsSlideIn::kMusicRowY, kMusicShown};
  constexpr Row effects{SettingsSlideIn::kEffectsRowY, kEffectsShown};
  constexpr Row control{SettingsSlideIn::kControlRowY, kControlShown};
  auto sw = [&](const char* name, const char* sprite, float x, Row row, const char* handler) -> GameObject& {
    Button& b = ui::button(e, set, name, sprite, {x, kParked}, {kSwitch, kSwitch}, handler);
    b.gameObject().getComponent<Image>()->offset = {0, row.shownY - row.slideY};
    return b.gameObject();
  };
  GameObject& soundOn = sw("sound_on", "ui_music_on", 300, music, handlers::kMusicOff);
  GameObject& soundOff = sw("sound_off", "ui_music_off", 300, music, handlers::kMusicOn);
  GameObject& sfxOn = sw("sfx_on", "ui_sfx_on", 300, effects, handlers::kEffectsOff);
  GameObject& sfxOff = sw("sfx_off", "ui_sfx_off", 300, effects, handlers::kEffectsOn);
  GameObject& tilt = sw("sensor", "ui_tilt", 140, control, handlers::kChooseTiltSteering);
  GameObject& touch = sw("manul", "ui_touch", 320, control, handlers::kChooseButtonSteering);
  // The chosen mode's marker: a check on its button.
  auto marker = [&](GameObject& on, const char* name) -> GameObject& {
    Image& m = ui::image(e, on, name, "ui_check", {54, 54}, {68, 68});
    m.offset = on.getComponent<Image>()->offset;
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
    Text& t = cardText(e, set, name, text, {0, y}, {820, 60}, 42, Color::rgb(kMuted));
    auto& group = t.gameObject().addComponent<CanvasGroup>();
    group.alpha = 0;
    auto& f = t.gameObject().addComponent<HintFade>();
    f.group = group;
    f.fade = -1;  // nothing to show until a mode is picked
    return f;
  };
  h.tiltHint = fading("ssc", hudlayout::kTiltByPhone, -440);
  auto& tiltWords = h.tiltHint->gameObject().addComponent<DeviceHint>();
  tiltWords.phoneWords = hudlayout::kTiltByPhone;
  tiltWords.keysWords = hudlayout::kTiltByKeys;
  tiltWords.touchWords = hudlayout::kTiltByTouch;
  h.touchHint = fading("ssc2", "Hold a side of the screen to steer", -495);

  // The tilt: how strongly it steers, and the angle held as level. The
  // controls apply the stored tilt when the scene starts; their rows are
  // built the first time the panel opens, so a session that never opens it
  // keeps the scene it had.
  GameObject& tw = e.scene().createObject("tweenings");  // at the root: active from the start
  auto& controls = tw.addComponent<TiltControls>();
  Ref<TiltControls> cref(controls);
  Ref<GameObject> panel(set);
  auto buildTiltRows = [&e, panel, cref] {
    GameObject& rows = ui::node(e, *panel, "tilt settings");
    cardText(e, rows, "sensitivity label", "Tilt strength", {-120, kSensitivityY}, {560, 90}, 58).align =
        LabelStyle::Align::Left;
    cref->lessButton = ui::labelButton(e, rows, "tiltLess", "\xe2\x88\x92", {130, kSensitivityY}, {kSwitch, kSwitch},
                                       handlers::kTiltLessSensitive, 80);
    cref->sensitivityText =
        cardText(e, rows, "tiltSensitivity", "3", {250, kSensitivityY}, {80, 110}, 70, Color::rgb(kInk));
    cref->moreButton = ui::labelButton(e, rows, "tiltMore", "+", {370, kSensitivityY}, {kSwitch, kSwitch},
                                       handlers::kTiltMoreSensitive, 80);
    cref->levelButton =
        ui::labelButton(e, rows, "tiltLevel", "Level here", {0, kLevelY}, {520, kSwitch}, handlers::kTiltLevelHere, 60);
    cref->levelText =
        cardText(e, rows, "tiltLevelNow", "Level: flat", {0, kLevelWordsY}, {820, 60}, 42, Color::rgb(kMuted));
    cref->showRows();
  };
  e.bindHandler(handlers::kTiltLessSensitive, [cref] { cref->lessSensitive(); });
  e.bindHandler(handlers::kTiltMoreSensitive, [cref] { cref->moreSensitive(); });
  e.bindHandler(handlers::kTiltLevelHere, [cref] { cref->levelHere(); });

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
  e.bindHandler(handlers::kOpenSettings, [panel, cref, buildTiltRows] {
    if (!cref->levelButton) buildTiltRows();
    panel->setActive(true);
  });
  e.bindHandler(handlers::kCloseSettings, [panel] { panel->setActive(false); });
  set.setActive(false);
}

}  // namespace zibbly::menuparts
