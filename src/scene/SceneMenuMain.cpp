// The menu's screens around a run: the in-run display, the main menu and
// the platforms drifting behind it.
#include <string>

#include "menu/MenuController.hpp"
#include "menu/SaveNotice.hpp"
#include "platform/assets/SpriteLibrary.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/render/RemoveBelowView.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/KeyShortcut.hpp"
#include "platform/ui/Panel.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiAnchor.hpp"
#include "player/CharacterBadge.hpp"
#include "player/DeviceHint.hpp"
#include "player/SteeringHints.hpp"
#include "run/InRunDisplay.hpp"
#include "run/PlatformSpawner.hpp"
#include "scene/HudLayout.hpp"
#include "scene/MenuKit.hpp"
#include "scene/SceneKit.hpp"
#include "scene/SceneMenuParts.hpp"
#include "scene/SceneRefs.hpp"
#include "scene/SceneTuning.hpp"
#include "scene/UiBuilder.hpp"
#include "shared/HandlerNames.hpp"
#include "shared/PlatformKind.hpp"
#include "shared/SceneNames.hpp"

namespace zibbly::menuparts {

using namespace menukit;

void buildInRunDisplay(Engine& e, SceneRefs& refs) {
  GameObject& hud = *refs.hud;
  // Shown when a run starts from the menu; the score and coin plates are
  // the run's own (the interface builder's), so a retried run has them too.
  InRunDisplay& display = *refs.display;
  display.runInfo = ui::node(e, hud, "info_Desk");
  GameObject& inRun = ui::node(e, hud, "menuss");
  inRun.addComponent<UiAnchor>().edge = UiAnchor::Edge::Top;
  KeyShortcut::addTo(ui::button(e, inRun, "onpenal", "ui_pause", hudlayout::kPauseButton.centre,
                                hudlayout::kPauseButton.size, handlers::kPause)
                         .gameObject(),
                     kPauseKeys);
  display.pauseControls = inactive(inRun);

  GameObject& hints = ui::node(e, hud, "hints");
  auto& hinter = hints.addComponent<SteeringHints>();
  auto hint = [&](const char* name, const char* sprite, Vec2 pos, Vec2 size) -> GameObject& {
    Image& img = ui::image(e, hints, name, sprite, pos, size);
    img.raycastTarget = false;  // a hint never swallows a press
    return img.gameObject();
  };
  // Above the steering buttons they explain, to each side of the character,
  // kept to the bottom edge with them.
  GameObject& lc1 = hint("lc1", "hint_touch_left", {-330, -500}, {270, 270});
  GameObject& rc1 = hint("rc1", "hint_touch_right", {330, -500}, {270, 270});
  for (GameObject* o : {&lc1, &rc1}) o->addComponent<UiAnchor>().edge = UiAnchor::Edge::Bottom;
  // The tilt hint stands high, clear of the character's start and its first
  // bounces, and speaks of the keys on a desktop.
  GameObject& pic1 = hint("pic1", "hint_tilt", hudlayout::kTiltPicture.centre, hudlayout::kTiltPicture.size);
  auto& picture = pic1.addComponent<DeviceHint>();
  picture.phonePicture = "hint_tilt";
  picture.keysPicture = e.sprites().load("hint_keys").name;
  picture.touchPicture = e.sprites().load("hint_touch_right").name;
  GameObject& sensor1 = ui::node(e, hints, "sensor1", hudlayout::kTiltWords.centre);
  auto& words = ui::text(e, sensor1, "sensor1 text", hudlayout::kTiltByPhone, {}, hudlayout::kTiltWords.size, 54)
                    .gameObject()
                    .addComponent<DeviceHint>();
  words.phoneWords = hudlayout::kTiltByPhone;
  words.keysWords = hudlayout::kTiltByKeys;
  words.touchWords = hudlayout::kTiltByTouch;
  hinter.leftTouchFade = lc1.addComponent<CanvasGroup>();
  hinter.rightTouchFade = rc1.addComponent<CanvasGroup>();
  hinter.tiltPictureFade = pic1.addComponent<CanvasGroup>();
  hinter.tiltWordsFade = sensor1.addComponent<CanvasGroup>();
  hinter.leftTouchHint = inactive(lc1);
  hinter.rightTouchHint = inactive(rc1);
  hinter.tiltPictureHint = inactive(pic1);
  hinter.tiltWordsHint = inactive(sensor1);
}

void buildMainMenu(Engine& e, SceneRefs& refs, MenuController& h) {
  GameObject& start = *refs.startPanel;
  GameObject& content = *refs.menuContent;
  // Where the badge of the chosen character stands: a soft light behind it.
  ui::panel(e, content, "badge glow", {0, 190}, {420, 420}, Color::rgb(0xFFFFFF, 0.22f)).cornerRadius = 210;
  Button& badge = ui::button(e, content, objnames::kBadge, "left_P1", {0, 190}, {380, 418}, handlers::kOpenShop);
  auto& badgeLook = badge.gameObject().addComponent<CharacterBadge>();
  badgeLook.button = badge;
  badgeLook.leftSprite = e.sprites().load("left_P1");
  badgeLook.rightSprite = e.sprites().load("right_P1");
  ui::image(e, badge.gameObject(), "badge shop", "ui_shop", {150, -150}, {110, 110}).raycastTarget = false;

  // The play button opens the difficulty panel: a difficulty is picked
  // before the run starts.
  Button& play = ui::button(e, start, objnames::kPlayButton, "ui_play", {0, -250}, {kBigButton, kBigButton},
                            handlers::kOpenDifficultyPanel);
  KeyShortcut::addTo(play.gameObject(), kConfirmKeys);

  // The row of round buttons keeps to the bottom edge, the info button to
  // the top: a taller screen spreads the menu out.
  auto atBottom = [](Button& b) -> Button& {
    b.gameObject().addComponent<UiAnchor>().edge = UiAnchor::Edge::Bottom;
    return b;
  };
  // The settings button shows the panel, then slides the switches in.
  atBottom(captionedButton(e, content, "settings", "ui_settings", {-345, -600}, handlers::kOpenSettings, "Settings"))
      .onClick.push_back(handlers::kSlideSettingsIn);
  atBottom(captionedButton(e, content, "openSelect", "ui_shop", {-115, -600}, handlers::kOpenShop, "Shop"));
  atBottom(captionedButton(e, content, "highscore", "ui_trophy", {115, -600}, handlers::kOpenBestScores, "Best"));
  // The quit button waits 2 seconds after the menu comes up, so a tap meant
  // for the previous screen does not land on it.
  h.quitButton =
      atBottom(captionedButton(e, content, "confirm_QQuit", "ui_quit", {345, -600}, handlers::kAskToQuit, "Quit"));
  ui::button(e, content, "aboutus", "ui_info", {440, 850}, {kSwitch, kSwitch}, handlers::kOpenAbout)
      .gameObject()
      .addComponent<UiAnchor>()
      .edge = UiAnchor::Edge::Top;

  // Under the round buttons, while the save store has something to tell
  // (writes not kept, a damaged save set aside); it grows downward.
  GameObject& watch = ui::node(e, content, "save notice");
  watch.addComponent<UiAnchor>().edge = UiAnchor::Edge::Bottom;
  GameObject& notice = ui::node(e, watch, "saveNotice", {0, -812});
  Panel& plate = ui::panel(e, notice, "saveNotice plate", {}, {1000, 110}, Color::rgb(kInk, 0.75f));
  plate.cornerRadius = 40;
  plate.shadowColor.a = 0;
  Text& words = ui::text(e, notice, "saveNotice text", "Progress cannot be saved:\nit will be lost on quitting", {},
                         {960, 110}, 40);
  auto& saveNotice = watch.addComponent<SaveNotice>();
  saveNotice.notice = inactive(notice);
  saveNotice.message = words;
  saveNotice.plate = plate;
}

void buildMenuDrift(Engine& e, GameObject& start) {
  Scene& scene = e.scene();
  // The templates sit under an inactive holder: each is active itself, so its
  // clones come up active, but the holder keeps the templates out of the world.
  GameObject& holder = scene.createObject("menu drift templates");
  holder.setActive(false);
  // The spawner rides with the start panel, so it only runs while the menu is on screen.
  GameObject& drift = scene.createObject("menu drift", &start);
  drift.setPosition({0, tuning::kDriftTop, 0});
  auto& spawner = drift.addComponent<PlatformSpawner>();
  spawner.spawnEvery = tuning::kDriftEvery;
  spawner.xRange = tuning::kDriftHalfWidth;
  spawner.yRange = 0.2f;
  for (PlatformKind kind : {PlatformKind::Normal, PlatformKind::Spring, PlatformKind::MovingHorizontal,
                            PlatformKind::OneTimeOnly, PlatformKind::MovingVertical}) {
    const std::string s = traitsOf(kind).sprite;
    // Scenery only: no collider (nothing lands on it) and no Tile behaviour,
    // drawn pale and small between the menu's backdrop (-110) and the run's (-100).
    GameObject& t = scene.createObject("drift " + s, &holder);
    auto& r = kit::addSprite(e, t, s, -105);
    r.color = Color{1, 1, 1, 0.55f};
    r.drawSize = {1.0f, 0.25f};
    auto& body = t.addComponent<Rigidbody2D>();
    body.gravityScale = tuning::kDriftGravityScale;
    body.linearDamping = tuning::kDriftDamping;
    t.addComponent<RemoveBelowView>();  // gone once it has drifted out of the view
    spawner.templates.push_back(Ref<GameObject>(t));
  }
}

}  // namespace zibbly::menuparts
