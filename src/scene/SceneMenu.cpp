// The menu of the game scene: the start panel's menu (play, the character
// badge, coins, settings, shop, best scores, about, quit) and its dialogs,
// the in-run pause button and pause panel, the game-over panel's menu button,
// the steering hints, the music and effect loops, and the menu controller
// wired to all of it.
//
// Layout is in canvas units (1080 x 1920, origin at the centre, y up); at the
// default 540 x 960 window one unit is half a pixel. Draw order is hierarchy
// order: later siblings are on top, so every dialog is a child added after
// what it covers, and the coin total is the start panel's last child (it
// stays readable over the shop and the difficulty panel; the about and
// best-score panels hide it).
#include <spdlog/spdlog.h>

#include <string>

#include "menu/EventSystemChecker.hpp"
#include "menu/GameConfig.hpp"
#include "menu/MenuController.hpp"
#include "menu/SettingsSlideIn.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/render/SpriteLibrary.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Panel.hpp"
#include "platform/ui/ParticleEffect.hpp"
#include "platform/ui/Text.hpp"
#include "player/CharacterBadge.hpp"
#include "player/HintFade.hpp"
#include "player/SteeringHints.hpp"
#include "run/GameManager.hpp"
#include "run/PanelController.hpp"
#include "scene/GameScene.hpp"
#include "scene/SceneKit.hpp"
#include "scene/SceneRefs.hpp"
#include "scene/UiBuilder.hpp"
#include "services/AdsController.hpp"
#include "shared/CharacterRoster.hpp"

namespace zibbly {

namespace {

// The palette of the interface (see the art direction).
constexpr std::uint32_t kInk = 0x2B2340;    // outlines, dark text
constexpr std::uint32_t kCream = 0xFFF7E8;  // dialog cards
constexpr std::uint32_t kSlot = 0xFFE9C7;   // shop slot cards
constexpr std::uint32_t kMuted = 0x6B6480;  // captions on cards
constexpr std::uint32_t kTitle = 0xFF7A3D;  // dialog titles
constexpr std::uint32_t kGold = 0xFFD23F;   // coin numbers on the scene

// Sizes of the round buttons.
constexpr float kBigButton = 320;
constexpr float kRoundButton = 170;
constexpr float kCloseButton = 120;

using kit::clip;

GameObject& child(GameObject& parent, const char* name) {
  for (const auto& c : parent.children())
    if (GameObject* o = c.get(); o && o->name() == name) return *o;
  throw MissingReferenceError("no object '" + std::string(name) + "' under '" + parent.name() + "'");
}

// Text on a light card: dark, no outline.
Text& cardText(Engine& e, GameObject& parent, const std::string& name, const std::string& value, Vec2 pos, Vec2 size,
               float fontSize, Color color = Color::rgb(kInk)) {
  Text& t = ui::text(e, parent, name, value, pos, size, fontSize, color);
  t.outline.a = 0;
  return t;
}

// A dialog: a dimmer over everything behind it and a card with a soft shadow
// and a title. Returns the dialog's root (the object that is shown and hidden).
GameObject& dialog(Engine& e, GameObject& parent, const std::string& name, Vec2 centre, Vec2 size,
                   const std::string& title) {
  GameObject& root = ui::node(e, parent, name);
  ui::panel(e, root, name + " dim", {}, {1080, 1920}, {}).makeDimmer(0.55f);
  ui::panel(e, root, name + " card", centre, size, Color::rgb(kCream));
  if (!title.empty())
    cardText(e, root, name + " title", title, {centre.x, centre.y + size.y / 2 - 110}, {size.x - 160, 120}, 76,
             Color::rgb(kTitle));
  return root;
}

// The close button at a card's top-right corner.
Button& closeButton(Engine& e, GameObject& parent, const std::string& name, Vec2 centre, Vec2 size,
                    const std::string& handler) {
  return ui::button(e, parent, name, "ui_close", {centre.x + size.x / 2 - 40, centre.y + size.y / 2 - 40},
                    {kCloseButton, kCloseButton}, handler);
}

// A round icon button with a short caption under it (on the scene).
Button& captionedButton(Engine& e, GameObject& parent, const std::string& name, const char* sprite, Vec2 pos,
                        const std::string& handler, const std::string& caption) {
  Button& b = ui::button(e, parent, name, sprite, pos, {kRoundButton, kRoundButton}, handler);
  ui::text(e, b.gameObject(), name + " caption", caption, {0, -kRoundButton / 2 - 30}, {260, 60}, 40);
  return b;
}

// A coin icon followed by a number, centred on `pos`.
Text& coinAmount(Engine& e, GameObject& parent, const std::string& name, const std::string& value, Vec2 pos,
                 float height, Color color) {
  ui::image(e, parent, name + " icon", "ui_coin_icon", {pos.x - height * 0.6f, pos.y}, {height, height}).raycastTarget =
      false;
  Text& t =
      ui::text(e, parent, name, value, {pos.x + height * 1.35f, pos.y}, {height * 2.5f, height}, height * 0.8f, color);
  t.align = LabelStyle::Align::Left;
  return t;
}

Ref<GameObject> inactive(GameObject& o) {
  o.setActive(false);
  return Ref<GameObject>(o);
}

}  // namespace

void buildMenu(Engine& e, SceneRefs& refs) {
  Scene& scene = e.scene();
  GameObject& canvas = *refs.canvas;
  GameObject& start = *refs.startPanel;
  GameObject& content = *refs.menuContent;
  GameManager& gm = *refs.game;
  PanelController& gui = *refs.gui;

  GameObject& hObj = scene.createObject("allhandler");
  MenuController& h = hObj.addComponent<MenuController>();
  Ref<MenuController> ref(h);
  auto bind = [&](const char* name, void (MenuController::*op)()) {
    e.bindHandler(name, [ref, op] { ((*ref).*op)(); });
  };

  const GameConfig cfg = GameConfig::load(GameConfig::fileIn(e.sprites().assetDir()));
  for (const std::string& p : cfg.problems()) e.log().warn("game configuration: {}", p);
  h.storePackage = cfg.get(GameConfig::kPackageId);
  h.storeHost = cfg.get(GameConfig::kStoreHost);
  h.developerAccount = cfg.get(GameConfig::kDeveloperAccount);

  h.startPanel = start;
  h.panels = gui;
  h.game = gm;
  h.hud = refs.hud;
  h.backdrops = refs.backdrops;
  h.weathers = refs.weathers;
  h.runCoins = gm.runCoins;
  h.sfx_manager = refs.sfxObject;

  // ----- Weather: rain in two layers for the normal sky, snow for the hard one -----
  GameObject& rains = *refs.weathers.at(index(Difficulty::Normal));
  h.rain = rains.getComponent<ParticleEffect>();
  GameObject& rain2 = scene.createObject("rain2", &rains);
  auto& farRain = rain2.addComponent<ParticleEffect>(ParticleEffect::Preset::Rain);
  farRain.playOnStart = false;
  // A thinner, slower layer behind the first, so the rain has depth.
  farRain.emissionRate *= 0.6f;
  farRain.speedRange = farRain.speedRange * 0.7f;
  farRain.particleSize = farRain.particleSize * 0.7f;
  farRain.color.a *= 0.6f;
  farRain.sortingOrder -= 1;
  h.farRain = farRain;
  h.snow = refs.weathers.at(index(Difficulty::Hard))->getComponent<ParticleEffect>();

  // ----- Sound: the music and the menu's effect loop -----
  GameObject& musicObj = scene.createObject("Music");
  auto& music = musicObj.addComponent<AudioSource>();
  music.clip = clip(e, "music");
  music.loop = true;
  music.volume = 0.35f;  // well below the effects
  h.music = music;
  GameObject& loopObj = scene.createObject("menu effect");
  auto& effectLoop = loopObj.addComponent<AudioSource>();
  effectLoop.clip = clip(e, "menu_effect");
  effectLoop.loop = true;
  effectLoop.volume = 0.5f;
  h.effectLoop = effectLoop;
  GameObject* coinSound = scene.find("coins_audio");
  if (!coinSound) {
    coinSound = &scene.createObject("coins_audio");
    coinSound->addComponent<AudioSource>().clip = clip(e, "coin");
  }
  h.coins_audio = coinSound->getComponent<AudioSource>();

  // ----- The in-run display: score plate, pause button, steering hints -----
  GameObject& hud = *refs.hud;
  GameObject& desk = ui::node(e, hud, "info_Desk");
  // Behind the score the run manager draws at the top-left corner.
  ui::panel(e, desk, "score plate", {-440, 905}, {210, 110}, Color::rgb(kInk, 0.45f)).shadowColor.a = 0;
  h.info_Desk = desk;
  GameObject& inRun = ui::node(e, hud, "menuss");
  ui::button(e, inRun, "onpenal", "ui_pause", {-455, 760}, {130, 130}, "onpenal");
  h.menuss = inactive(inRun);

  GameObject& hints = ui::node(e, hud, "hints");
  auto& hinter = hints.addComponent<SteeringHints>();
  auto hint = [&](const char* name, const char* sprite, Vec2 pos, Vec2 size) -> GameObject& {
    Image& img = ui::image(e, hints, name, sprite, pos, size);
    img.raycastTarget = false;  // a hint never swallows a press
    return img.gameObject();
  };
  // Above the steering buttons they explain.
  GameObject& lc1 = hint("lc1", "hint_touch_left", {-330, -540}, {270, 270});
  GameObject& rc1 = hint("rc1", "hint_touch_right", {330, -540}, {270, 270});
  GameObject& pic1 = hint("pic1", "hint_tilt", {0, -330}, {420, 420});
  GameObject& sensor1 = ui::node(e, hints, "sensor1", {0, -600});
  ui::text(e, sensor1, "sensor1 text", "Tilt your phone to steer", {}, {900, 90}, 60);
  hinter.lc = lc1.addComponent<CanvasGroup>();
  hinter.rc = rc1.addComponent<CanvasGroup>();
  hinter.pic = pic1.addComponent<CanvasGroup>();
  hinter.sensor = sensor1.addComponent<CanvasGroup>();
  hinter.lc1 = inactive(lc1);
  hinter.rc1 = inactive(rc1);
  hinter.pic1 = inactive(pic1);
  hinter.sensor1 = inactive(sensor1);

  // ----- The main menu -----
  // The title stays; the mascot gives way to the badge of the chosen character.
  child(start, "mascot").setActive(false);
  child(start, "title").setLocalPosition({0, 610, 0});
  // Where the badge stands: a soft light behind it.
  ui::panel(e, content, "badge glow", {0, 190}, {420, 420}, Color::rgb(0xFFFFFF, 0.22f)).cornerRadius = 210;
  Button& badge = ui::button(e, content, "current_pl", "left_P1", {0, 190}, {380, 418}, "openSelect");
  auto& badgeLook = badge.gameObject().addComponent<CharacterBadge>();
  badgeLook.button = badge;
  badgeLook.leftSprite = e.sprites().load("left_P1");
  badgeLook.rightSprite = e.sprites().load("right_P1");
  ui::image(e, badge.gameObject(), "badge shop", "ui_shop", {150, -150}, {110, 110}).raycastTarget = false;

  // The play button opens the difficulty panel.
  Button& play = *child(start, "playBtn").getComponent<Button>();
  play.listeners.clear();  // no direct start: a difficulty is picked first
  play.onClick = {"ChoseDif"};
  play.gameObject().setLocalPosition({0, -250, 0});
  play.gameObject().getComponent<Image>()->size = {kBigButton, kBigButton};

  captionedButton(e, content, "settings", "ui_settings", {-345, -600}, "openSettings", "Settings");
  captionedButton(e, content, "openSelect", "ui_shop", {-115, -600}, "openSelect", "Shop");
  captionedButton(e, content, "highscore", "ui_trophy", {115, -600}, "highscore", "Best");
  // The quit button waits 2 seconds after the menu comes up, so a tap meant
  // for the previous screen does not land on it.
  h.quitButton = captionedButton(e, content, "confirm_QQuit", "ui_quit", {345, -600}, "confirm_QQuit", "Quit");
  ui::button(e, content, "aboutus", "ui_info", {440, 850}, {130, 130}, "aboutus");

  // ----- Difficulty panel -----
  {
    const Vec2 c{0, -60}, s{840, 900};
    GameObject& d = dialog(e, start, "Chose_Dificulty", c, s, "Choose a sky");
    closeButton(e, d, "back_Difficulty", c, s, "back_Difficulty");
    struct Row {
      const char* name;
      const char* label;
      const char* icon;
      const char* note;
      float y;
      Color tint;  // the white cloud needs colour on the light card
    };
    for (const Row& r : {Row{"Playy", "Easy", "cloud", "sunny and calm", 130, Color::rgb(0x8FC8F0)},
                         Row{"NormalD", "Normal", "raindrop", "rain, more enemies", -100, Color{}},
                         Row{"HardD", "Hard", "snowflake", "snow, fast and fierce", -330, Color{}}}) {
      ui::labelButton(e, d, r.name, r.label, {40, r.y + 20}, {600, 170}, r.name, 72);
      Image& icon = ui::image(e, d, std::string(r.name) + " icon", r.icon, {-330, r.y + 20}, {120, 120});
      icon.raycastTarget = false;
      icon.color = r.tint;
      cardText(e, d, std::string(r.name) + " note", r.note, {40, r.y - 90}, {600, 50}, 38, Color::rgb(kMuted));
    }
    h.Chose_Dificulty = inactive(d);
  }

  // ----- Character shop -----
  {
    const Vec2 c{0, -60}, s{1020, 1480};
    GameObject& shop = dialog(e, start, "selectP", c, s, "Characters");
    closeButton(e, shop, "gobackselect", c, s, "gobackselect");
    const float xs[3] = {-325, 0, 325};
    const float ys[3] = {340, -75, -490};
    for (int slot = 1; slot <= 9; ++slot) {
      const Vec2 at{xs[(slot - 1) % 3], ys[(slot - 1) / 3]};
      const std::string n = std::to_string(slot);
      GameObject& card = ui::node(e, shop, "slot" + n, at);
      ui::panel(e, card, "slot" + n + " card", {}, {300, 390}, Color::rgb(kSlot)).shadowOffset = {0, -8};
      const auto entry = *CharacterRoster::bySlot(slot);
      ui::image(e, card, "slot" + n + " character", entry.leftSprite, {0, 50}, {200, 220}).raycastTarget = false;
      const Vec2 buttonAt{0, -130}, buttonSize{250, 90};
      if (slot == 1) {
        ui::labelButton(e, card, "player11", "Select", buttonAt, buttonSize, "player11", 46);
        continue;
      }
      // Locked: a veil with a padlock over the character, and the price on the buy button.
      GameObject& locked = ui::node(e, card, "u" + n);
      ui::panel(e, locked, "u" + n + " veil", {0, 50}, {260, 250}, Color::rgb(kInk, 0.35f)).shadowColor.a = 0;
      ui::image(e, locked, "u" + n + " lock", "ui_lock", {0, 50}, {120, 120}).raycastTarget = false;
      Button& buy = ui::labelButton(e, card, "uc" + n, "", buttonAt, buttonSize, "unlockP" + n);
      coinAmount(e, buy.gameObject(), "uc" + n + " price", std::to_string(MenuController::kPrice), {-30, 4}, 60,
                 Color::rgb(0xFFFFFF));
      Button& pick = ui::labelButton(e, card, "e" + n, "Select", buttonAt, buttonSize, "player" + n + n, 46);
      const auto index = static_cast<std::size_t>(slot);
      h.lockVeil.at(index) = locked;
      h.buyButton.at(index) = buy.gameObject();
      h.selectButton.at(index) = inactive(pick.gameObject());
    }
    h.selectP = inactive(shop);
  }

  // ----- Coins short: the video offer -----
  {
    const Vec2 c{0, 0}, s{920, 900};
    GameObject& offer = dialog(e, start, "videoWatchPanel", c, s, "Not enough coins");
    closeButton(e, offer, "backVid", c, s, "backVid");
    cardText(e, offer, "need caption", "You need", {0, 200}, {700, 70}, 52, Color::rgb(kMuted));
    h.needCoin = coinAmount(e, offer, "needCoin", "0", {-20, 80}, 120, Color::rgb(kInk));
    h.needCoin->outline.a = 0;
    cardText(e, offer, "need caption 2", "more coins for this character", {0, -30}, {760, 70}, 46, Color::rgb(kMuted));
    ui::labelButton(e, offer, "UserChoseToWatchAd", "Watch  +500", {40, -230}, {560, 160}, "UserChoseToWatchAd", 60);
    ui::image(e, offer, "watch icon", "ui_video", {-290, -230}, {130, 130}).raycastTarget = false;
    h.videoWatchPanel = inactive(offer);
  }

  // ----- Reward confirmation (also shown by the ads controller) -----
  {
    const Vec2 c{0, 0}, s{760, 700};
    GameObject& ok = dialog(e, start, "okyOB", c, s, "Reward!");
    coinAmount(e, ok, "reward amount", "+500", {-40, 60}, 130, Color::rgb(kInk)).outline.a = 0;
    cardText(e, ok, "reward caption", "coins added to your total", {0, -60}, {700, 60}, 44, Color::rgb(kMuted));
    ui::labelButton(e, ok, "okayGOT", "OK", {0, -200}, {360, 130}, "okayGOT", 64);
    h.okyOB = inactive(ok);
  }

  // ----- Settings -----
  GameObject* settingsPanel = nullptr;
  {
    const Vec2 c{0, -200}, s{860, 780};
    GameObject& set = dialog(e, start, "settingsPanel", c, s, "Settings");
    settingsPanel = &set;
    closeButton(e, set, "closeSettings", c, s, "closeSettings");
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
    GameObject& soundOn = sw("sound_on", "ui_music_on", 280, "mute_audio");
    GameObject& soundOff = sw("sound_off", "ui_music_off", 280, "on_audio");
    GameObject& sfxOn = sw("sfx_on", "ui_sfx_on", 280, "mutesfx");
    GameObject& sfxOff = sw("sfx_off", "ui_sfx_off", 280, "onsfx");
    GameObject& tilt = sw("sensor", "ui_tilt", 170, "sennsor");
    GameObject& touch = sw("manul", "ui_touch", 330, "mannual");
    // The chosen mode's marker: a check on its button.
    auto marker = [&](GameObject& on, const char* name) -> GameObject& {
      Image& m = ui::image(e, on, name, "ui_check", {48, 48}, {64, 64});
      m.raycastTarget = false;
      return m.gameObject();
    };
    h.sensorr = marker(tilt, "sensorr");
    h.manuall = marker(touch, "manuall");
    h.sound_on = soundOn;
    h.sound_off = soundOff;
    h.sfx_on = sfxOn;
    h.sfx_off = sfxOff;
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
    h.tiltHint = fading("ssc", "Tilt the phone to steer", -445);
    h.touchHint = fading("ssc2", "Hold a side of the screen to steer", -505);

    GameObject& tw = scene.createObject("tweenings");
    auto& slides = tw.addComponent<SettingsSlideIn>();
    slides.sound_on = soundOn;
    slides.sound_off = soundOff;
    slides.sfx_on = sfxOn;
    slides.sfx_off = sfxOff;
    slides.sensor = tilt;
    slides.manul = touch;
    slides.setting = set;
    Ref<SettingsSlideIn> tref(slides);
    e.bindHandler("setting_press", [tref] { tref->setting_press(); });
    set.setActive(false);
  }
  // The settings button shows the panel, then slides the switches in.
  {
    Button& gear = *child(content, "settings").getComponent<Button>();
    gear.onClick = {"openSettings", "setting_press"};
    Ref<GameObject> panel(settingsPanel);
    e.bindHandler("openSettings", [panel] { panel->setActive(true); });
    e.bindHandler("closeSettings", [panel] { panel->setActive(false); });
  }

  // ----- Best scores -----
  {
    const Vec2 c{0, 0}, s{820, 860};
    GameObject& best = dialog(e, start, "comePanel", c, s, "Best scores");
    closeButton(e, best, "highscore_bck", c, s, "highscore_bck");
    auto row = [&](const char* name, const char* label, float y) -> Text& {
      cardText(e, best, std::string(name) + " label", label, {-170, y}, {380, 90}, 58, Color::rgb(kMuted)).align =
          LabelStyle::Align::Left;
      Text& t = cardText(e, best, name, "0", {230, y}, {300, 110}, 90);
      t.align = LabelStyle::Align::Right;
      return t;
    };
    ui::image(e, best, "best trophy", "ui_trophy", {0, 170}, {140, 140}).raycastTarget = false;
    h.scorehigh = row("scorehigh", "Easy & all", 10);
    h.high_normal = row("high_normal", "Normal", -130);
    h.high_hard = row("high_hard", "Hard", -270);
    h.comePanel = inactive(best);
  }

  // ----- About -----
  {
    const Vec2 c{0, 0}, s{840, 980};
    GameObject& about = dialog(e, start, "about_Panel", c, s, "About");
    closeButton(e, about, "back_from_about", c, s, "back_from_about");
    Text& blurb = cardText(e, about, "about text",
                           "Bounce from platform to platform, collect coins and climb as high as you can. "
                           "Mind the enemies!",
                           {0, 160}, {700, 260}, 46);
    blurb.bold = false;
    ui::image(e, about, "about mascot", "right_P1", {0, -60}, {170, 187}).raycastTarget = false;
    captionedButton(e, about, "Rate_Us", "ui_star", {-150, -290}, "Rate_Us", "");
    captionedButton(e, about, "more_games", "ui_more", {150, -290}, "more_games", "");
    cardText(e, about, "rate caption", "Rate us", {-150, -405}, {300, 60}, 38, Color::rgb(kMuted));
    cardText(e, about, "more caption", "More games", {150, -405}, {300, 60}, 38, Color::rgb(kMuted));
    h.about_Panel = inactive(about);
  }

  // ----- Quit confirmation: the dimmer and the dialog are two objects -----
  {
    GameObject& dim = ui::node(e, start, "confirm_Quit");
    ui::panel(e, dim, "confirm_Quit dim", {}, {1080, 1920}, {}).makeDimmer(0.55f);
    GameObject& box = ui::node(e, start, "confirm_Quit2");
    ui::panel(e, box, "confirm_Quit2 card", {0, 30}, {800, 480}, Color::rgb(kCream));
    cardText(e, box, "confirm_Quit2 title", "Leave the game?", {0, 150}, {700, 110}, 72, Color::rgb(kTitle));
    ui::labelButton(e, box, "Quitt", "Quit", {-180, -70}, {300, 130}, "Quitt", 60);
    ui::labelButton(e, box, "No_Quit", "Stay", {180, -70}, {300, 130}, "No_Quit", 60);
    h.confirm_Quit = inactive(dim);
    h.confirm_Quit2 = inactive(box);
  }

  // ----- The coin total, on top of the menu and its shop -----
  {
    GameObject& total = ui::node(e, start, "cointotal");
    Panel& plate = ui::panel(e, total, "cointotal plate", {-320, 850}, {360, 120}, Color::rgb(kInk, 0.5f));
    plate.cornerRadius = 60;
    plate.shadowColor.a = 0;
    h.totalCoins = coinAmount(e, total, "menuTotalCoins", "0", {-400, 850}, 90, Color::rgb(kGold));
    h.cointotal = total;
  }
  // A small "+coins" counter the menu keeps hidden (shown by nothing yet).
  GameObject& coinCount = ui::node(e, start, "coinCount");
  h.coinCount = inactive(coinCount);

  // ----- Pause panel (on top of the run and its game-over panel) -----
  {
    const Vec2 c{0, 0}, s{800, 960};
    GameObject& pause = dialog(e, canvas, "goback_panel", c, s, "Paused");
    ui::button(e, pause, "resume", "ui_play", {0, 150}, {260, 260}, "resume");
    captionedButton(e, pause, "Retryy", "ui_restart", {-150, -120}, "Retryy", "");
    // Home from a pause: againPPlay, which also brings the clock back to 1
    // (reload would keep the paused scale and the menu would stand still).
    captionedButton(e, pause, "pauseHome", "ui_home", {150, -120}, "againPPlay", "");
    cardText(e, pause, "retry caption", "Retry", {-150, -235}, {260, 60}, 40, Color::rgb(kMuted));
    cardText(e, pause, "menu caption", "Menu", {150, -235}, {260, 60}, 40, Color::rgb(kMuted));
    auto sw = [&](const char* name, const char* sprite, float x, const char* handler) -> GameObject& {
      return ui::button(e, pause, name, sprite, {x, -350}, {120, 120}, handler).gameObject();
    };
    h.sound_on1 = sw("sound_on1", "ui_music_on", -80, "mute_audio");
    h.sound_off1 = sw("sound_off1", "ui_music_off", -80, "on_audio");
    h.sfx_on1 = sw("sfx_on1", "ui_sfx_on", 80, "mutesfx");
    h.sfx_off1 = sw("sfx_off1", "ui_sfx_off", 80, "onsfx");
    h.goback_panel = inactive(pause);
  }

  // ----- Game-over panel: back to the menu beside the direct restart -----
  {
    GameObject& over = *refs.gameOverPanel;
    child(over, "restartBtn").setLocalPosition({160, -220, 0});
    ui::button(e, over, "againPPlay", "ui_home", {-160, -220}, {260, 260}, "againPPlay");
  }

  // ----- The ads controller's menu objects -----
  if (!refs.ads) {
    GameObject& adsObj = scene.createObject("Ads");
    refs.ads = adsObj.addComponent<AdsController>();
    e.log().warn("the scene had no ads controller: the menu made one");
  }
  AdsController& ads = *refs.ads;
  ads.coinTotal = h.totalCoins;
  ads.rewardOffer = h.videoWatchPanel;  // the offer closes when its reward is granted
  ads.rewardConfirmation = h.okyOB;
  h.ads = ads;
  Ref<AdsController> adsRef(ads);
  e.bindHandler("UserChoseToWatchAd", [adsRef] { adsRef->UserChoseToWatchAd(); });

  // Scenes loaded later must keep their interface input.
  scene.createObject("EventSystemChecker").addComponent<EventSystemChecker>();

  // ----- Every operation of the menu controller, by name -----
  bind("Playy", &MenuController::Playy);
  bind("ChoseDif", &MenuController::ChoseDif);
  bind("back_Difficulty", &MenuController::back_Difficulty);
  bind("NormalD", &MenuController::NormalD);
  bind("HardD", &MenuController::HardD);
  bind("onpenal", &MenuController::onpenal);
  bind("resume", &MenuController::resume);
  bind("againPPlay", &MenuController::againPPlay);
  bind("Retryy", &MenuController::Retryy);
  bind("reload", &MenuController::reload);
  bind("confirm_QQuit", &MenuController::confirm_QQuit);
  bind("No_Quit", &MenuController::No_Quit);
  bind("Quitt", &MenuController::Quitt);
  bind("aboutus", &MenuController::aboutus);
  bind("back_from_about", &MenuController::back_from_about);
  bind("highscore", &MenuController::highscore);
  bind("highscore_bck", &MenuController::highscore_bck);
  bind("Rate_Us", &MenuController::Rate_Us);
  bind("more_games", &MenuController::more_games);
  bind("openSelect", &MenuController::openSelect);
  bind("gobackselect", &MenuController::gobackselect);
  bind("player11", &MenuController::player11);
  bind("playeees", &MenuController::playeees);
  bind("player22", &MenuController::player22);
  bind("player33", &MenuController::player33);
  bind("player44", &MenuController::player44);
  bind("player55", &MenuController::player55);
  bind("player66", &MenuController::player66);
  bind("player77", &MenuController::player77);
  bind("player88", &MenuController::player88);
  bind("player99", &MenuController::player99);
  bind("unlockP2", &MenuController::unlockP2);
  bind("unlockP3", &MenuController::unlockP3);
  bind("unlockP4", &MenuController::unlockP4);
  bind("unlockP5", &MenuController::unlockP5);
  bind("unlockP6", &MenuController::unlockP6);
  bind("unlockP7", &MenuController::unlockP7);
  bind("unlockP8", &MenuController::unlockP8);
  bind("unlockP9", &MenuController::unlockP9);
  bind("backVid", &MenuController::backVid);
  bind("okayGOT", &MenuController::okayGOT);
  bind("sennsor", &MenuController::sennsor);
  bind("mannual", &MenuController::mannual);
  bind("mute_audio", &MenuController::mute_audio);
  bind("on_audio", &MenuController::on_audio);
  bind("mutesfx", &MenuController::mutesfx);
  bind("onsfx", &MenuController::onsfx);
}

}  // namespace zibbly
