// The menu of the game scene: the menu controller, its configuration, the
// second rain layer, the music and effect loops, and the pieces of the menu
// (SceneMenu*.cpp) in draw order, then the handlers bound by name. The coin
// total is the start panel's last widget, so it stays readable over the shop
// and the difficulty panel (the about and best-score panels hide it).
#include <string>

#include "menu/MenuController.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/ui/EventSystemChecker.hpp"
#include "platform/ui/Panel.hpp"
#include "platform/ui/ParticleEffect.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiAnchor.hpp"
#include "run/GameManager.hpp"
#include "run/PanelController.hpp"
#include "run/RunEndBeat.hpp"
#include "run/RunSetup.hpp"
#include "scene/GameScene.hpp"
#include "scene/MenuKit.hpp"
#include "scene/SceneKit.hpp"
#include "scene/SceneMenuParts.hpp"
#include "scene/SceneRefs.hpp"
#include "scene/UiBuilder.hpp"
#include "services/AdsController.hpp"
#include "shared/Difficulty.hpp"
#include "shared/GameConfig.hpp"
#include "shared/HandlerNames.hpp"
#include "shared/SoundLevels.hpp"

namespace zibbly {

using kit::clip;
using namespace menukit;

namespace {
// Every operation of the menu controller, under its handler name.
void bindMenuHandlers(Engine& e, MenuController& h);
}  // namespace

void buildMenu(Engine& e, SceneRefs& refs) {
  Scene& scene = e.scene();
  GameObject& canvas = *refs.canvas;
  GameObject& start = *refs.startPanel;
  PanelController& gui = *refs.panels;

  GameObject& hObj = scene.createObject("allhandler");
  MenuController& h = hObj.addComponent<MenuController>();

  const GameConfig& cfg = refs.config;
  h.storePackage = cfg.get(GameConfig::kPackageId);
  h.storeHost = cfg.get(GameConfig::kStoreHost);
  h.developerAccount = cfg.get(GameConfig::kDeveloperAccount);

  h.startPanel = start;
  h.panels = gui;
  h.setup = refs.setup;
  h.display = refs.display;
  h.effectsPlayer = refs.sfxObject;

  // ----- Weather: a far layer behind the first where the difficulty has one -----
  for (const DifficultyRow& row : kDifficulties) {
    if (!row.farWeather) continue;
    GameObject& near = *refs.weathers.at(index(row.difficulty));
    GameObject& layer = scene.createObject(row.farWeather, &near);
    auto& far = layer.addComponent<ParticleEffect>(row.weatherPreset);
    far.playOnStart = false;
    // Thinner, slower and smaller, so the weather has depth.
    far.emissionRate *= 0.6f;
    far.speedRange = far.speedRange * 0.7f;
    far.particleSize = far.particleSize * 0.7f;
    far.color.a *= 0.6f;
    far.sortingOrder -= 1;
    refs.setup->weatherEffects.at(index(row.difficulty)).push_back(Ref<ParticleEffect>(far));
  }

  // ----- Sound: the music and the menu's effect loop -----
  GameObject& musicObj = scene.createObject("Music");
  auto& music = musicObj.addComponent<AudioSource>();
  music.clip = clip(e, "music");
  music.loop = true;
  music.volume = soundlevels::kMusic;
  music.bus = AudioBus::Music;
  h.music = music;
  GameObject& loopObj = scene.createObject("menu effect");
  auto& effectLoop = loopObj.addComponent<AudioSource>();
  effectLoop.clip = clip(e, "menu_effect");
  effectLoop.loop = true;
  effectLoop.volume = soundlevels::kMenuEffect;
  h.effectLoop = effectLoop;
  h.coinSound = refs.coinSound;

  menuparts::buildInRunDisplay(e, refs);
  menuparts::buildMainMenu(e, refs, h);
  menuparts::buildDifficultyPanel(e, start, h);
  menuparts::buildShop(e, start, h);
  menuparts::buildCoinsShortOffer(e, start, h);
  menuparts::buildRewardConfirmation(e, start, h);
  menuparts::buildSettings(e, start, h);
  menuparts::buildBestScores(e, start, h);
  menuparts::buildAbout(e, start, h);
  menuparts::buildQuitConfirmation(e, start, h);

  // ----- The coin total, on top of the menu and its shop -----
  {
    GameObject& total = ui::node(e, start, "cointotal");
    total.addComponent<UiAnchor>().edge = UiAnchor::Edge::Top;
    Panel& plate = ui::panel(e, total, "cointotal plate", {-320, 850}, {360, 120}, Color::rgb(kInk, 0.5f));
    plate.cornerRadius = 60;
    plate.shadowColor.a = 0;
    h.coinTotalText = coinAmount(e, total, "menuTotalCoins", "0", {-400, 850}, 90, Color::rgb(kGold));
    h.coinTotalDisplay = total;
  }
  // A small "+coins" counter the menu keeps hidden (shown by nothing yet).
  GameObject& coinCount = ui::node(e, start, "coinCount");
  h.coinGainCounter = inactive(coinCount);

  menuparts::buildPausePanel(e, canvas, h);
  // Once a run has ended its pause panel is not pressed again (the pause
  // button goes with the in-run display).
  gui.beat->hideAtStart = {h.pausePanel};

  // ----- The ads controller's menu objects -----
  AdsController& ads = *refs.ads;
  ads.coinTotal = h.coinTotalText;
  ads.rewardOffer = h.coinsShortOffer;  // the offer closes when its reward is granted
  ads.rewardConfirmation = h.rewardConfirmation;
  h.ads = ads;

  // Scenes loaded later must keep their interface input.
  scene.createObject("EventSystemChecker").addComponent<EventSystemChecker>();

  // Last on the start panel: the platforms drifting behind the menu.
  menuparts::buildMenuDrift(e, start);

  bindMenuHandlers(e, h);
}

namespace {

void bindMenuHandlers(Engine& e, MenuController& h) {
  Ref<MenuController> ref(h);
  auto bind = [&](const char* name, void (MenuController::*op)()) {
    e.bindHandler(name, [ref, op] { ((*ref).*op)(); });
  };
  for (const DifficultyRow& row : kDifficulties)
    e.bindHandler(row.handler, [ref, d = row.difficulty] { ref->startRun(d); });
  bind(handlers::kOpenDifficultyPanel, &MenuController::openDifficultyPanel);
  bind(handlers::kCloseDifficultyPanel, &MenuController::closeDifficultyPanel);
  bind(handlers::kPause, &MenuController::pause);
  bind(handlers::kResume, &MenuController::resume);
  bind(handlers::kBackToMenu, &MenuController::backToMenu);
  bind(handlers::kRetry, &MenuController::retry);
  bind(handlers::kReloadIntoMenu, &MenuController::reloadIntoMenu);
  bind(handlers::kAskToQuit, &MenuController::askToQuit);
  bind(handlers::kCancelQuit, &MenuController::cancelQuit);
  bind(handlers::kQuit, &MenuController::quit);
  bind(handlers::kOpenAbout, &MenuController::openAbout);
  bind(handlers::kCloseAbout, &MenuController::closeAbout);
  bind(handlers::kOpenBestScores, &MenuController::openBestScores);
  bind(handlers::kCloseBestScores, &MenuController::closeBestScores);
  bind(handlers::kOpenRatingPage, &MenuController::openRatingPage);
  bind(handlers::kOpenDeveloperPage, &MenuController::openDeveloperPage);
  bind(handlers::kOpenShop, &MenuController::openShop);
  bind(handlers::kCloseShop, &MenuController::closeShop);
  bind(handlers::kPickFirstCharacter, &MenuController::pickFirstCharacter);
  // Character 1 answers to two names.
  bind(handlers::kPickFirstCharacterAlias, &MenuController::pickFirstCharacter);
  for (int slot = 2; slot <= 9; ++slot) {
    const auto at = static_cast<std::size_t>(slot);
    e.bindHandler(handlers::kPickCharacter[at], [ref, slot] { ref->pick(slot); });
    e.bindHandler(handlers::kBuyCharacter[at], [ref, slot] { ref->buy(slot); });
  }
  bind(handlers::kCloseCoinsShortOffer, &MenuController::closeCoinsShortOffer);
  bind(handlers::kCloseRewardConfirmation, &MenuController::closeRewardConfirmation);
  bind(handlers::kChooseTiltSteering, &MenuController::chooseTiltSteering);
  bind(handlers::kChooseButtonSteering, &MenuController::chooseButtonSteering);
  bind(handlers::kMusicOff, &MenuController::musicOff);
  bind(handlers::kMusicOn, &MenuController::musicOn);
  bind(handlers::kEffectsOff, &MenuController::effectsOff);
  bind(handlers::kEffectsOn, &MenuController::effectsOn);
}

}  // namespace
}  // namespace zibbly
