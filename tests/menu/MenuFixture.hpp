/*
 * Builds a game scene in code, so that menu tests can run the real controllers without scene
 * files. The constructor adds the audio and tween systems and registers build() as the scene's
 * recipe; load() then has the engine run it. build() works from the run outwards: camera, player
 * and run manager first, then scenery, panels and finally the menu controller, since later
 * sections link to objects held in earlier locals. It ends by storing the new controllers in h, gm
 * and gui and calling the optional hook. A reload goes through the same recipe, so the three
 * handles then name the new scene's components.
 */
#pragma once
#include <stdexcept>
#include <string>

#include "menu/MenuController.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/SilentAudioBackend.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/tween/TweenSystem.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/ParticleEffect.hpp"
#include "platform/ui/Text.hpp"
#include "player/HintFade.hpp"
#include "player/Player.hpp"
#include "player/PlayerCamera.hpp"
#include "run/GameManager.hpp"
#include "run/InRunDisplay.hpp"
#include "run/PanelController.hpp"
#include "run/RunSetup.hpp"
#include "scene/GameScene.hpp"
#include "services/AdsController.hpp"
#include "support/TestEngine.hpp"

namespace zibbly::test {

/// The menu controller in a bare game scene, registered as "InGaneScene" so
/// its reloads work: a run manager with plain templates, the panel
/// controller, and one plain object per scene reference of the menu (named
/// after the field), with silent audio and tweens but no art or physics.
/// Set preferences before load(); `before` runs at the end of each build.
struct MenuFixture : TestEngine {
  // These three are empty until a build has run, and build() assigns them again on a reload. Read
  // them afresh after one instead of keeping a plain reference to the old component.
  Ref<MenuController> h;
  Ref<GameManager> gm;
  Ref<PanelController> gui;
  // May stay empty, in which case build() skips it. Once set it stays set, so a reload applies it
  // again to the new controller.
  std::function<void(MenuController&)> before;

  // The default gives every fixture its own new in-memory store; pass another to start from
  // preferences prepared beforehand.
  explicit MenuFixture(std::unique_ptr<PrefStore> store = std::make_unique<MemoryPrefStore>())
      : TestEngine(std::move(store)) {
    // build() loads its clips through this system without a null check, so it has to be added
    // before the scene is first loaded.
    engine.addSystem(std::make_unique<AudioSystem>(std::make_unique<SilentAudioBackend>()));
    engine.addSystem(std::make_unique<TweenSystem>());
    // The callback holds this fixture's address, so the fixture must stay where it was constructed
    // for as long as the engine can load the scene.
    engine.registerScene(kGameSceneName, [this](Engine& e) { build(e); });
  }
  void load() { engine.loadSceneNow(kGameSceneName); }
  PrefStore& prefs() { return engine.prefs(); }
  AudioSystem& audio() { return *engine.system<AudioSystem>(); }
  float timeScale() const { return engine.clock().timeScale(); }

  // Throws with the name in the message, so a misspelt name fails the test clearly instead of
  // dereferencing null.
  GameObject& obj(const std::string& name) {
    GameObject* o = engine.scene().find(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  // Reads the object's own flag only: a child of an inactive parent can still count as shown.
  bool shown(const std::string& name) { return obj(name).activeSelf(); }
  // Returns the component's own string, not a copy, so don't hold the result across a reload.
  const std::string& text(const Ref<Text>& t) { return t->text; }

 private:
  void build(Engine& e) {
    Scene& s = e.scene();
    auto plain = [&](const std::string& name, bool active = true) -> GameObject& {
      GameObject& o = s.createObject(name);
      o.setActive(active);
      return o;
    };
    auto textObj = [&](const std::string& name) -> Text& { return plain(name).addComponent<Text>(); };
    auto* audio = e.system<AudioSystem>();

    // ----- The run: camera, player, templates, run manager -----
    GameObject& cam = plain("Main Camera");
    cam.setPosition({0, 6.6f, -10});
    cam.addComponent<Camera>();
    cam.addComponent<PlayerCamera>();
    // As a child of the camera the floor moves along with it. With the camera at y 6.6 and z -10,
    // the local offset puts the floor at y 6.6 - 8.7 = -2.1 and z -10 + 10 = 0.
    GameObject& floor = s.createObject("Floor", &cam);
    floor.setLocalPosition({0, -8.7f, 10});
    GameObject& playerObj = plain("Player");
    playerObj.addComponent<SpriteRenderer>();
    auto& player = playerObj.addComponent<Player>();
    player.manualButtons = plain("ManualButtons", false);
    playerObj.setActive(false);
    auto& g = plain("GameManager").addComponent<GameManager>();
    // The templates are inactive so that they take no part in the scene themselves.
    g.tileTemplate = plain("Tile", false);
    g.itemTemplate = plain("Item", false);
    g.enemyTemplate = plain("Enemy", false);
    g.energyTemplate = plain("Energy", false);
    // The player and the run manager share one buttons object, so a change made through either
    // shows in both.
    g.manualButtons = player.manualButtons;
    GameObject& runCoins = plain("gCoins", false);
    GameObject& deadCoins = plain("deadCoins", false);
    GameObject& runPlate = plain("plac");
    GameObject& runOverlay = plain("endedd");
    g.cardScore = textObj("scoree");
    g.cardBest = textObj("highs");
    Text& scoreLabel = textObj("scoreLabel");
    g.player = player;
    g.floor = floor;
    g.placementHalfWidth = 3.6f;
    g.settings.platform(PlatformKind::Normal) = {1, 1.5f, 1.5f};
    g.settings.enemyProbability = 0.01f;  // the scene's value
    // The player and the run manager refer to each other, so both must exist before the links are
    // made. The display and the panel controller are tied to the manager in the same way below.
    player.game = g;
    gm = g;

    // ----- Scenery and weather -----
    GameObject& easy = plain("easy", false);
    GameObject& normalls = plain("normalls", false);
    GameObject& hardss = plain("hardss", false);
    GameObject& easyclouds = plain("easyclouds", false);
    GameObject& rains = plain("rains_cloudy", false);
    GameObject& snow = plain("snowfall", false);
    auto weather = [&](GameObject& o, ParticleEffect::Preset p) -> ParticleEffect& {
      auto& fx = o.addComponent<ParticleEffect>(p);
      // Keeps the effect from playing merely because the scene has started.
      fx.playOnStart = false;
      return fx;
    };
    auto& rain1 = weather(rains, ParticleEffect::Preset::Rain);
    // A child of the first rain object, so switching that one off hides both rain effects.
    auto& rain2 = weather(s.createObject("rain2", &rains), ParticleEffect::Preset::Rain);
    auto& snowFx = weather(snow, ParticleEffect::Preset::Snow);

    // ----- Panels -----
    GameObject& startPanel = plain("StartPanel", false);
    GameObject& hud = plain("gc", false);
    GameObject& guiObj = plain("GUIControl");
    auto& gc = guiObj.addComponent<PanelController>();
    auto& setup = guiObj.addComponent<RunSetup>();
    // The next three lists run in parallel, by position: the second entries, for example, are
    // normalls, rains and the two rain effects. The first effect list is empty because easyclouds
    // carries no particles. Reorder one list and the others must follow.
    setup.backdrops = {easy, normalls, hardss};
    setup.weathers = {easyclouds, rains, snow};
    setup.weatherEffects = {{{}, {rain1, rain2}, {snowFx}}};
    setup.game = g;
    auto& display = guiObj.addComponent<InRunDisplay>();
    display.hud = hud;
    display.duringRun = {Ref<GameObject>(runCoins), Ref<GameObject>(runPlate), Ref<GameObject>(runOverlay)};
    display.afterRun = {Ref<GameObject>(deadCoins)};
    display.score = scoreLabel;
    display.game = g;
    g.display = display;
    gc.setup = setup;
    gc.display = display;
    gc.menuContent = plain("menu content");
    gc.game = g;
    gc.startPanel = startPanel;
    gc.gameOverPanel = plain("GameOverPanel", false);
    g.panels = gc;
    gui = gc;

    // ----- The menu controller -----
    auto& m = plain("allhandler").addComponent<MenuController>();
    // The same object as gc.startPanel, so both controllers act on one panel.
    m.startPanel = startPanel;
    m.ads = plain("Ads").addComponent<AdsController>();
    auto fading = [&](const char* name) -> HintFade& {
      GameObject& o = plain(name);
      auto& f = o.addComponent<HintFade>();
      f.group = o.addComponent<CanvasGroup>();
      f.fade = -1;
      return f;
    };
    m.tiltHint = fading("ssc");
    m.touchHint = fading("ssc2");
    m.quitButton = plain("bbt").addComponent<Button>();
    m.setup = setup;
    m.display = display;
    m.difficultyPanel = plain("Chose_Dificulty", false);
    m.quitDimmer = plain("confirm_Quit", false);
    m.quitDialog = plain("confirm_Quit2", false);
    // This object and pauseControls further down belong to the in-run display, not to the menu
    // controller.
    display.runInfo = plain("info_Desk", false);
    m.aboutPanel = plain("about_Panel", false);
    m.rewardConfirmation = plain("okyOB", false);
    m.buttonModeMarker = plain("manuall");
    m.tiltModeMarker = plain("sensorr");
    display.pauseControls = plain("menuss", false);
    m.coinsShortOffer = plain("videoWatchPanel", false);
    m.coinTotalDisplay = plain("cointotal", false);
    m.coinGainCounter = plain("coinCount");
    m.shopPanel = plain("selectP", false);
    // Object names and slots both come from the difficulty table, so a new row there gets its text
    // here without an edit, provided bestScoreTexts has room; at() throws if not.
    for (const DifficultyRow& row : kDifficulties)
      m.bestScoreTexts.at(index(row.difficulty)) = textObj(row.bestScoreText);
    m.coinsMissingText = textObj("needCoin");
    m.coinTotalText = textObj("totalCoins");
    m.panels = gc;
    // Slots are indexed by the number itself, so n = 3 fills slot 3 with u3, e3 and uc3. The
    // arrays need at least ten elements, and slots 0 and 1 keep their defaults. Veil and buy
    // button start active and the select button inactive, which is the locked look.
    for (int n = 2; n <= 9; ++n) {
      const std::string k = std::to_string(n);
      const auto slot = static_cast<std::size_t>(n);
      m.lockVeil.at(slot) = plain("u" + k);
      m.selectButton.at(slot) = plain("e" + k, false);
      m.buyButton.at(slot) = plain("uc" + k);
    }
    auto source = [&](const char* name, const char* clip, float volume) -> AudioSource& {
      auto& a = plain(name).addComponent<AudioSource>();
      a.clip = audio->loadClip(clip);
      a.loop = true;
      a.volume = volume;
      return a;
    };
    m.music = source("audd", "music", 0.35f);
    m.effectLoop = source("enem", "menu_effect", 0.5f);
    m.coinSound = source("coins_audio", "coin", 1.0f);
    // The pairs hold pointers to the fields so that the loop writes into the controller itself.
    // The fields must share one type, or the braced list no longer compiles.
    for (auto [field, name] :
         {std::pair{&m.musicOnSwitch, "sound_on"}, std::pair{&m.musicOffSwitch, "sound_off"},
          std::pair{&m.effectsOnSwitch, "sfx_on"}, std::pair{&m.effectsOffSwitch, "sfx_off"},
          std::pair{&m.pauseMusicOnSwitch, "sound_on1"}, std::pair{&m.pauseMusicOffSwitch, "sound_off1"},
          std::pair{&m.pauseEffectsOnSwitch, "sfx_on1"}, std::pair{&m.pauseEffectsOffSwitch, "sfx_off1"}})
      *field = plain(name);
    m.effectsPlayer = plain("SFXManager");
    m.pausePanel = plain("goback_panel", false);
    m.bestScoresPanel = plain("comePanel", false);
    // Set ahead of the hook, so the hook can use h, gm and gui as well as its argument, with the
    // links above already in place.
    h = m;
    if (before) before(m);
  }
};

}  // namespace zibbly::test
