#include "menu/MenuController.hpp"

#include <array>

#include <spdlog/spdlog.h>

#include "platform/audio/AudioSource.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ParticleEffect.hpp"
#include "platform/ui/Text.hpp"
#include "player/HintFade.hpp"
#include "run/GameManager.hpp"
#include "run/PanelController.hpp"
#include "services/AdsController.hpp"
#include "services/StoreLinks.hpp"
#include "shared/PrefKeys.hpp"
#include "shared/SceneNames.hpp"
#include "shared/SoundLevels.hpp"

namespace zibbly {

namespace {

// The enemy chance a normal and a hard run start with (an easy run keeps the scene's).
constexpr float kNormalEnemyChance = 0.02f;
constexpr float kHardEnemyChance = 0.05f;

void show(const Ref<GameObject>& o) { o->setActive(true); }
void hide(const Ref<GameObject>& o) { o->setActive(false); }

}  // namespace

// ----- Start-up -----

void MenuController::onCreated() {
  // The panel controller resets "againnn" at the end of its own start, which
  // may run before this one: keep the value the scene was loaded with.
  againAtLoad_ = engine().prefs().getInt(prefkeys::kAgainnn);
}

void MenuController::onStart() {
  PrefStore& prefs = engine().prefs();
  quitButton->interactable = false;
  startRoutine(unlockQuitButtonLater());
  hide(coinCount);
  show(cointotal);
  startRoutine(requestBannerLater());
  if (againAtLoad_ == 1) show(menuss);

  if (!prefs.has(prefkeys::kSensor)) prefs.setInt(prefkeys::kSensor, 0);
  applyControlMode(prefs.getInt(prefkeys::kSensor));

  for (int n = 2; n <= 9; ++n)
    if (!prefs.has(prefkeys::kUnlock[n])) prefs.setInt(prefkeys::kUnlock[n], 0);
  for (int n = 2; n <= 9; ++n)
    if (prefs.getInt(prefkeys::kUnlock[n]) == 1) showUnlocked(n);

  if (!prefs.has(prefkeys::kCoins)) prefs.setInt(prefkeys::kCoins, 0);
  totalCoins->setText(std::to_string(prefs.getInt(prefkeys::kCoins)));
  if (!prefs.has(prefkeys::kPlayerS)) prefs.setInt(prefkeys::kPlayerS, 0);

  scorehigh->setText(std::to_string(prefs.getInt(prefkeys::kBestScore)));
  high_normal->setText(std::to_string(prefs.getInt(prefkeys::kBestScore2)));
  high_hard->setText(std::to_string(prefs.getInt(prefkeys::kBestScore3)));

  if (!prefs.has(prefkeys::kAudio)) prefs.setInt(prefkeys::kAudio, 1);
  if (!prefs.has(prefkeys::kMsfx)) prefs.setInt(prefkeys::kMsfx, 1);
  applyMusic(prefs.getInt(prefkeys::kAudio));
  applyEffects(prefs.getInt(prefkeys::kMsfx));
}

Routine MenuController::unlockQuitButtonLater() {
  co_await waitSeconds(2.0);
  quitButton->interactable = true;
}

Routine MenuController::requestBannerLater() {
  co_await waitSeconds(1.0);
  if (startPanel->activeInHierarchy()) ads->showAdd();
}

// ----- Difficulties -----

void MenuController::showDifficulty(Difficulty d) {
  show(backdrops.at(index(d)));
  show(weathers.at(index(d)));
  engine().prefs().setInt(prefkeys::kGamePlay, static_cast<int>(d));
  engine().clock().setTimeScale(rowOf(d).timeScale);
}

void MenuController::Playy() {
  showDifficulty(Difficulty::Easy);
  startRun();
}

void MenuController::NormalD() {
  showDifficulty(Difficulty::Normal);
  rain->play();
  farRain->play();
  game->settings.enemyProbability = kNormalEnemyChance;
  startRun();
}

void MenuController::HardD() {
  showDifficulty(Difficulty::Hard);
  game->settings.enemyProbability = kHardEnemyChance;
  snow->play();
  startRun();
}

void MenuController::startRun() {
  show(runCoins);
  panels->Action(objnames::kPlayBtn);
  hide(cointotal);
  show(menuss);
  show(hud);
  show(info_Desk);
}

void MenuController::ChoseDif() { show(Chose_Dificulty); }
void MenuController::back_Difficulty() { hide(Chose_Dificulty); }

// ----- Pause, resume and leaving the run -----

void MenuController::onpenal() {
  engine().clock().setTimeScale(0.0f);
  show(goback_panel);
}

void MenuController::resume() {
  // A stored difficulty other than 1..3 resumes at the easy pace.
  const DifficultyRow* row = difficultyFromStored(engine().prefs().getInt(prefkeys::kGamePlay));
  engine().clock().setTimeScale((row ? *row : rowOf(Difficulty::Easy)).timeScale);
  hide(goback_panel);
}

void MenuController::reloadScene() { engine().loadScene(kGameSceneName); }

void MenuController::againPPlay() {
  reloadScene();
  engine().prefs().setInt(prefkeys::kAgainnn, 0);
  engine().clock().setTimeScale(1.0f);
}

void MenuController::Retryy() {
  engine().prefs().setInt(prefkeys::kAgainnn, 1);
  reloadScene();
}

void MenuController::reload() {
  engine().prefs().setInt(prefkeys::kAgainnn, 0);
  reloadScene();
  // The time scale is left as it is. The pause panel's home button runs
  // againPPlay instead, so the menu does not come back frozen at scale 0.
}

// ----- Panels, quitting, store links -----

void MenuController::confirm_QQuit() {
  show(confirm_Quit);
  show(confirm_Quit2);
}

void MenuController::No_Quit() {
  hide(confirm_Quit);
  hide(confirm_Quit2);
}

void MenuController::Quitt() { engine().quit(); }

void MenuController::aboutus() {
  hide(cointotal);
  show(about_Panel);
}

void MenuController::back_from_about() {
  show(cointotal);
  hide(about_Panel);
}

void MenuController::highscore() {
  hide(cointotal);
  show(comePanel);
}

void MenuController::highscore_bck() {
  show(cointotal);
  hide(comePanel);
}

void MenuController::Rate_Us() {
  if (auto url = ratingUrl(storePackage))
    engine().openUrl(*url);
  else
    engine().log().error("rating link: no usable package identifier in the game's configuration");
}

void MenuController::more_games() {
  if (auto url = developerPageUrl(storeHost, developerAccount))
    engine().openUrl(*url);
  else
    engine().log().error(
        "developer link: the store host or the account name in the game's configuration is not usable");
}

// ----- Character shop -----

void MenuController::showUnlocked(int n) {
  const auto slot = static_cast<std::size_t>(n);
  hide(lockVeil.at(slot));
  show(selectButton.at(slot));
  hide(buyButton.at(slot));
}

void MenuController::openSelect() { show(selectP); }
void MenuController::gobackselect() { hide(selectP); }

void MenuController::player11() {
  engine().log().info("player1");
  engine().prefs().setInt(prefkeys::kPlayerS, 0);
  hide(selectP);
}

void MenuController::playeees() { player11(); }

void MenuController::choose(int n) {
  PrefStore& prefs = engine().prefs();
  if (prefs.getInt(prefkeys::kUnlock[n]) != 1) return;
  prefs.setInt(prefkeys::kPlayerS, n - 1);
  hide(selectP);
}

void MenuController::player22() { choose(2); }
void MenuController::player33() { choose(3); }
void MenuController::player44() { choose(4); }
void MenuController::player55() { choose(5); }
void MenuController::player66() { choose(6); }
void MenuController::player77() { choose(7); }
void MenuController::player88() { choose(8); }
void MenuController::player99() { choose(9); }

void MenuController::unlock(int n) {
  PrefStore& prefs = engine().prefs();
  // A character is bought once: pressing its buy button again (a stale
  // button, a double press) must not take another 5000 coins.
  if (prefs.getInt(prefkeys::kUnlock[n]) == 1) return;
  if (prefs.getInt(prefkeys::kCoins) >= kPrice) {
    // The coins and the unlock in one commit: a game stopped in between
    // (a kill, a power cut) leaves the purchase whole or not made at all.
    prefs.commit(
        PrefWrites().setInt(prefkeys::kCoins, prefs.getInt(prefkeys::kCoins) - kPrice).setInt(prefkeys::kUnlock[n], 1));
    totalCoins->setText(std::to_string(prefs.getInt(prefkeys::kCoins)));
    showUnlocked(n);
  } else {
    show(videoWatchPanel);
    // Wide arithmetic: a stored total far below zero must not overflow here.
    needCoin->setText(std::to_string(static_cast<long long>(kPrice) - prefs.getInt(prefkeys::kCoins)));
  }
}

void MenuController::unlockP2() { unlock(2); }
void MenuController::unlockP3() { unlock(3); }
void MenuController::unlockP4() { unlock(4); }
void MenuController::unlockP5() { unlock(5); }
void MenuController::unlockP6() { unlock(6); }
void MenuController::unlockP7() { unlock(7); }
void MenuController::unlockP8() { unlock(8); }
void MenuController::unlockP9() { unlock(9); }

void MenuController::backVid() { hide(videoWatchPanel); }

void MenuController::okayGOT() {
  hide(okyOB);
  totalCoins->setText(std::to_string(engine().prefs().getInt(prefkeys::kCoins)));
}

// ----- Settings -----

void MenuController::applyControlMode(int sensor) {
  if (sensor == 0) {
    hide(sensorr);
    show(manuall);
  } else if (sensor == 1) {
    show(sensorr);
    hide(manuall);
  }
}

void MenuController::applyMusic(int audio) {
  if (audio == 1) {
    show(sound_on);
    hide(sound_off);
    show(sound_on1);
    hide(sound_off1);
    music->play();
  } else if (audio == 0) {
    hide(sound_on);
    show(sound_off);
    hide(sound_on1);
    show(sound_off1);
    music->pause();
  }
}

void MenuController::applyEffects(int msfx) {
  // The start-up leaves the effect loop at its scene volume.
  if (msfx == 1) {
    show(sfx_on);
    hide(sfx_off);
    show(sfx_manager);
    effectLoop->play();
    coins_audio->setVolume(soundlevels::kCoin);
    show(sfx_on1);
    hide(sfx_off1);
  } else if (msfx == 0) {
    hide(sfx_on);
    show(sfx_off);
    hide(sfx_manager);
    effectLoop->pause();
    coins_audio->setVolume(0.0f);
    hide(sfx_on1);
    show(sfx_off1);
  }
}

void MenuController::mute_audio() {
  engine().prefs().setInt(prefkeys::kAudio, 0);
  applyMusic(0);
}

void MenuController::on_audio() {
  engine().prefs().setInt(prefkeys::kAudio, 1);
  applyMusic(1);
}

void MenuController::mutesfx() {
  engine().prefs().setInt(prefkeys::kMsfx, 0);
  applyEffects(0);
  effectLoop->setVolume(0.0f);
}

void MenuController::onsfx() {
  engine().prefs().setInt(prefkeys::kMsfx, 1);
  applyEffects(1);
  // Unlike the start-up, a press brings the effect loop up to its "on" level.
  effectLoop->setVolume(soundlevels::kMenuEffectOn);
}

void MenuController::sennsor() {
  engine().prefs().setInt(prefkeys::kSensor, 1);
  applyControlMode(1);
  tiltHint->fade = 1.0f;
}

void MenuController::mannual() {
  engine().prefs().setInt(prefkeys::kSensor, 0);
  applyControlMode(0);
  touchHint->fade = 1.0f;
}

}  // namespace zibbly
