// The menu of the game scene: the menu controller, its configuration, the
// second rain layer, the music and effect loops, and the pieces of the menu
// (SceneMenu*.cpp) in draw order, then the handlers bound by name. The coin
// total is the start panel's last widget, so it stays readable over the shop
// and the difficulty panel (the about and best-score panels hide it).
#include <string>

#include "menu/EventSystemChecker.hpp"
#include "menu/GameConfig.hpp"
#include "menu/MenuController.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/ui/Panel.hpp"
#include "platform/ui/ParticleEffect.hpp"
#include "platform/ui/Text.hpp"
#include "run/GameManager.hpp"
#include "run/PanelController.hpp"
#include "run/RunEndBeat.hpp"
#include "scene/GameScene.hpp"
#include "scene/MenuKit.hpp"
#include "scene/SceneKit.hpp"
#include "scene/SceneMenuParts.hpp"
#include "scene/SceneRefs.hpp"
#include "scene/UiBuilder.hpp"
#include "services/AdsController.hpp"
#include "shared/Difficulty.hpp"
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
  GameManager& gm = *refs.game;
  PanelController& gui = *refs.gui;

  GameObject& hObj = scene.createObject("allhandler");
  MenuController& h = hObj.addComponent<MenuController>();

  const GameConfig& cfg = refs.config;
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
  music.volume = soundlevels::kMusic;
  music.bus = AudioBus::Music;
  h.music = music;
  GameObject& loopObj = scene.createObject("menu effect");
  auto& effectLoop = loopObj.addComponent<AudioSource>();
  effectLoop.clip = clip(e, "menu_effect");
  effectLoop.loop = true;
  effectLoop.volume = soundlevels::kMenuEffect;
  h.effectLoop = effectLoop;
  h.coins_audio = refs.coinSound;

  menuparts::buildInRunDisplay(e, refs, h);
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
    Panel& plate = ui::panel(e, total, "cointotal plate", {-320, 850}, {360, 120}, Color::rgb(kInk, 0.5f));
    plate.cornerRadius = 60;
    plate.shadowColor.a = 0;
    h.totalCoins = coinAmount(e, total, "menuTotalCoins", "0", {-400, 850}, 90, Color::rgb(kGold));
    h.cointotal = total;
  }
  // A small "+coins" counter the menu keeps hidden (shown by nothing yet).
  GameObject& coinCount = ui::node(e, start, "coinCount");
  h.coinCount = inactive(coinCount);

  menuparts::buildPausePanel(e, canvas, h);
  // Once a run has ended, neither the pause button nor its panel is pressed again.
  gui.beat->hideAtStart = {h.menuss, h.goback_panel};

  // ----- The ads controller's menu objects -----
  AdsController& ads = *refs.ads;
  ads.coinTotal = h.totalCoins;
  ads.rewardOffer = h.videoWatchPanel;  // the offer closes when its reward is granted
  ads.rewardConfirmation = h.okyOB;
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
  bind(handlers::kPlayy, &MenuController::Playy);
  bind(handlers::kChoseDif, &MenuController::ChoseDif);
  bind(handlers::kBackDifficulty, &MenuController::back_Difficulty);
  bind(handlers::kNormalD, &MenuController::NormalD);
  bind(handlers::kHardD, &MenuController::HardD);
  bind(handlers::kOnpenal, &MenuController::onpenal);
  bind(handlers::kResume, &MenuController::resume);
  bind(handlers::kAgainPPlay, &MenuController::againPPlay);
  bind(handlers::kRetryy, &MenuController::Retryy);
  bind(handlers::kReload, &MenuController::reload);
  bind(handlers::kConfirmQQuit, &MenuController::confirm_QQuit);
  bind(handlers::kNoQuit, &MenuController::No_Quit);
  bind(handlers::kQuitt, &MenuController::Quitt);
  bind(handlers::kAboutus, &MenuController::aboutus);
  bind(handlers::kBackFromAbout, &MenuController::back_from_about);
  bind(handlers::kHighscore, &MenuController::highscore);
  bind(handlers::kHighscoreBck, &MenuController::highscore_bck);
  bind(handlers::kRateUs, &MenuController::Rate_Us);
  bind(handlers::kMoreGames, &MenuController::more_games);
  bind(handlers::kOpenSelect, &MenuController::openSelect);
  bind(handlers::kGobackselect, &MenuController::gobackselect);
  bind(handlers::kPlayer11, &MenuController::player11);
  bind(handlers::kPlayeees, &MenuController::playeees);
  void (MenuController::*const pick[])() = {
      &MenuController::player22, &MenuController::player33, &MenuController::player44, &MenuController::player55,
      &MenuController::player66, &MenuController::player77, &MenuController::player88, &MenuController::player99};
  void (MenuController::*const buy[])() = {
      &MenuController::unlockP2, &MenuController::unlockP3, &MenuController::unlockP4, &MenuController::unlockP5,
      &MenuController::unlockP6, &MenuController::unlockP7, &MenuController::unlockP8, &MenuController::unlockP9};
  for (std::size_t slot = 2; slot <= 9; ++slot) {
    bind(handlers::kPlayerPick[slot], pick[slot - 2]);
    bind(handlers::kUnlockP[slot], buy[slot - 2]);
  }
  bind(handlers::kBackVid, &MenuController::backVid);
  bind(handlers::kOkayGOT, &MenuController::okayGOT);
  bind(handlers::kSennsor, &MenuController::sennsor);
  bind(handlers::kMannual, &MenuController::mannual);
  bind(handlers::kMuteAudio, &MenuController::mute_audio);
  bind(handlers::kOnAudio, &MenuController::on_audio);
  bind(handlers::kMutesfx, &MenuController::mutesfx);
  bind(handlers::kOnsfx, &MenuController::onsfx);
}

}  // namespace
}  // namespace zibbly
