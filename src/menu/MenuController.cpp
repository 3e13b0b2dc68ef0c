/*
 * Runs the menu from the stored preferences: the start-up fills in absent keys, then sets the
 * widgets from what is stored. The settings handlers write their preference and go through the
 * same apply helpers, so a press and the next start-up agree. A run begins in place through the
 * setup, the display and the panels, or by reloading the scene with kStartRunOnLoad stored as 1.
 * Pausing works through the clock's time scale, which is separate from the panels and has to be
 * restored on the way out.
 */
#include "menu/MenuController.hpp"

#include <array>

#include <spdlog/spdlog.h>

#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "player/HintFade.hpp"
#include "run/GameManager.hpp"
#include "run/InRunDisplay.hpp"
#include "run/PanelController.hpp"
#include "run/RunSetup.hpp"
#include "services/AdsController.hpp"
#include "services/StoreLinks.hpp"
#include "shared/PrefKeys.hpp"
#include "shared/SceneNames.hpp"
#include "shared/SoundLevels.hpp"

namespace zibbly {

namespace {

void show(const Ref<GameObject>& o) { o->setActive(true); }
void hide(const Ref<GameObject>& o) { o->setActive(false); }

}  // namespace

// ----- Start-up -----

void MenuController::onStart() {
  PrefStore& prefs = engine().prefs();
  quitButton->interactable = false;
  startRoutine(unlockQuitButtonLater());
  hide(coinGainCounter);
  show(coinTotalDisplay);
  startRoutine(requestBannerLater());

  // Here and below, a default is written only when its key is absent, so a returning player's
  // choices survive. Control mode 0 is button steering.
  if (!prefs.has(prefkeys::kControlMode)) prefs.setInt(prefkeys::kControlMode, 0);
  applyControlMode(prefs.getInt(prefkeys::kControlMode));

  // The first character has no unlock key to fill in: pickFirstCharacter selects it without a
  // check.
  for (int n = 2; n <= 9; ++n)
    if (!prefs.has(prefkeys::kUnlock[n])) prefs.setInt(prefkeys::kUnlock[n], 0);
  // Only a stored 1 counts as bought; for other values the slot's widgets stay as the scene set
  // them.
  for (int n = 2; n <= 9; ++n)
    if (prefs.getInt(prefkeys::kUnlock[n]) == 1) showUnlocked(n);

  if (!prefs.has(prefkeys::kCoins)) prefs.setInt(prefkeys::kCoins, 0);
  coinTotalText->setText(std::to_string(prefs.getInt(prefkeys::kCoins)));
  if (!prefs.has(prefkeys::kSelectedCharacter)) prefs.setInt(prefkeys::kSelectedCharacter, 0);

  for (const DifficultyRow& row : kDifficulties)
    bestScoreTexts.at(index(row.difficulty))->setText(std::to_string(prefs.getInt(row.bestScoreKey)));

  // Music and effects default to on. The defaults must be in place before the two apply calls
  // below read them.
  if (!prefs.has(prefkeys::kMusicOn)) prefs.setInt(prefkeys::kMusicOn, 1);
  if (!prefs.has(prefkeys::kEffectsOn)) prefs.setInt(prefkeys::kEffectsOn, 1);
  applyMusic(prefs.getInt(prefkeys::kMusicOn));
  applyEffects(prefs.getInt(prefkeys::kEffectsOn));
}

Routine MenuController::unlockQuitButtonLater() {
  co_await waitSeconds(2.0);
  quitButton->interactable = true;
}

Routine MenuController::requestBannerLater() {
  co_await waitSeconds(1.0);
  // Tested after the wait, so a start panel that was hidden during that second brings no banner
  // request.
  if (startPanel->activeInHierarchy()) ads->loadBanner();
}

// ----- Difficulties -----

void MenuController::startRun(Difficulty d) {
  // The difficulty goes into the setup first, before the display and the panels turn to the run.
  setup->fromMenu(rowOf(d));
  display->showRun(InRunDisplay::Start::FromMenu);
  panels->performAction(objnames::kPlayButton);
  hide(coinTotalDisplay);
}

void MenuController::openDifficultyPanel() { show(difficultyPanel); }
void MenuController::closeDifficultyPanel() { hide(difficultyPanel); }

// ----- Pause, resume and leaving the run -----

void MenuController::pause() {
  // Scale 0 stops game time, so waits counted in game time also stand still until the scale is
  // raised again.
  engine().clock().setTimeScale(0.0f);
  show(pausePanel);
}

void MenuController::onApplicationPause(bool paused) {
  // A missing setup or game gives a null run, and the event is then ignored.
  const GameManager* run = setup ? setup->game.get() : nullptr;
  // A run already paused or over, or with the pause panel up, is left alone. Coming back (paused
  // false) does nothing either, so the run waits for the resume button.
  if (paused && run && !run->isGamePaused && !run->isGameOver && !pausePanel->activeSelf()) pause();
}

// Leaves the resuming itself to the setup and only closes the panel; unlike pause, this method
// sets no time scale.
void MenuController::resume() {
  setup->resume();
  hide(pausePanel);
}

void MenuController::reloadScene() { engine().loadScene(kGameSceneName); }

void MenuController::backToMenu() {
  reloadScene();
  engine().prefs().setInt(prefkeys::kStartRunOnLoad, 0);
  // Undoes the 0 set by pause; otherwise the quit button's unlock and the banner's wait would not
  // advance after leaving a paused run.
  engine().clock().setTimeScale(1.0f);
}

void MenuController::retry() {
  // This preference carries the choice across the reload: 1 goes straight into a run, while the 0
  // stored by backToMenu and reloadIntoMenu leads to the menu.
  engine().prefs().setInt(prefkeys::kStartRunOnLoad, 1);
  reloadScene();
}

void MenuController::reloadIntoMenu() {
  engine().prefs().setInt(prefkeys::kStartRunOnLoad, 0);
  reloadScene();
  // The time scale is left as it is. The pause panel's home button runs
  // againPPlay instead, so the menu does not come back frozen at scale 0.
}

// ----- Panels, quitting, store links -----

void MenuController::askToQuit() {
  show(quitDimmer);
  show(quitDialog);
}

void MenuController::cancelQuit() {
  hide(quitDimmer);
  hide(quitDialog);
}

void MenuController::quit() { engine().quit(); }

void MenuController::openAbout() {
  hide(coinTotalDisplay);
  show(aboutPanel);
}

void MenuController::closeAbout() {
  show(coinTotalDisplay);
  hide(aboutPanel);
}

void MenuController::openBestScores() {
  hide(coinTotalDisplay);
  show(bestScoresPanel);
}

void MenuController::closeBestScores() {
  show(coinTotalDisplay);
  hide(bestScoresPanel);
}

void MenuController::openRatingPage() {
  // An unusable package identifier yields no address, so nothing is opened and the cause goes to
  // the log.
  if (auto url = ratingUrl(storePackage))
    engine().openUrl(*url);
  else
    engine().log().error("rating link: no usable package identifier in the game's configuration");
}

void MenuController::openDeveloperPage() {
  if (auto url = developerPageUrl(storeHost, developerAccount))
    engine().openUrl(*url);
  else
    engine().log().error(
        "developer link: the store host or the account name in the game's configuration is not usable");
}

// ----- Character shop -----

void MenuController::showUnlocked(int n) {
  // The arrays hold 10 entries so that character n sits at index n. A negative n becomes a huge
  // size_t, which at() rejects with an exception just as it does 10 or more.
  const auto slot = static_cast<std::size_t>(n);
  hide(lockVeil.at(slot));
  show(selectButton.at(slot));
  hide(buyButton.at(slot));
}

void MenuController::openShop() { show(shopPanel); }
void MenuController::closeShop() { hide(shopPanel); }

void MenuController::pickFirstCharacter() {
  engine().log().info("player1");
  engine().prefs().setInt(prefkeys::kSelectedCharacter, 0);
  hide(shopPanel);
}

void MenuController::pick(int n) {
  PrefStore& prefs = engine().prefs();
  // A locked character changes nothing: the selection stays and the shop remains open.
  if (prefs.getInt(prefkeys::kUnlock[n]) != 1) return;
  // The stored selection counts from 0 but shop slots count from 1: slot 2 is stored as 1 and slot
  // 9 as 8.
  prefs.setInt(prefkeys::kSelectedCharacter, n - 1);
  hide(shopPanel);
}

void MenuController::buy(int n) {
  PrefStore& prefs = engine().prefs();
  // A character is bought once: pressing its buy button again (a stale
  // button, a double press) must not take another 5000 coins.
  if (prefs.getInt(prefkeys::kUnlock[n]) == 1) return;
  // Having exactly the price is enough and leaves 0 coins; 5200 coins leave 200.
  if (prefs.getInt(prefkeys::kCoins) >= kPrice) {
    // The coins and the unlock in one commit: a game stopped in between
    // (a kill, a power cut) leaves the purchase whole or not made at all.
    prefs.commit(
        PrefWrites().setInt(prefkeys::kCoins, prefs.getInt(prefkeys::kCoins) - kPrice).setInt(prefkeys::kUnlock[n], 1));
    // Read back after the commit, so the label shows the stored total.
    coinTotalText->setText(std::to_string(prefs.getInt(prefkeys::kCoins)));
    showUnlocked(n);
  } else {
    // Nothing is written on this path. With 3200 coins the offer names 1800 as missing.
    show(coinsShortOffer);
    // Wide arithmetic: a stored total far below zero must not overflow here.
    coinsMissingText->setText(std::to_string(static_cast<long long>(kPrice) - prefs.getInt(prefkeys::kCoins)));
  }
}

void MenuController::closeCoinsShortOffer() { hide(coinsShortOffer); }

void MenuController::closeRewardConfirmation() {
  hide(rewardConfirmation);
  // The label does not follow the store by itself, so the total is read again to show coins added
  // since it was last filled.
  coinTotalText->setText(std::to_string(engine().prefs().getInt(prefkeys::kCoins)));
}

// ----- Settings -----

void MenuController::applyControlMode(int sensor) {
  // Any value other than 0 or 1 leaves both markers as they are.
  if (sensor == 0) {
    hide(tiltModeMarker);
    show(buttonModeMarker);
  } else if (sensor == 1) {
    show(tiltModeMarker);
    hide(buttonModeMarker);
  }
}

void MenuController::setBusOn(AudioBus bus, bool on) {
  // Without an audio system only the bus is skipped; the callers still switch their widgets and
  // sources.
  if (AudioSystem* audio = engine().system<AudioSystem>()) audio->setBusVolume(bus, on ? 1.0f : 0.0f);
}

// Any other stored value leaves the widgets, the sounds and the bus as they are.
void MenuController::applyMusic(int audio) {
  if (audio == 1) {
    setBusOn(AudioBus::Music, true);
    // The switch exists twice, in the settings and on the pause panel; both pairs change together
    // so that they cannot disagree.
    show(musicOnSwitch);
    hide(musicOffSwitch);
    show(pauseMusicOnSwitch);
    hide(pauseMusicOffSwitch);
    music->play();
  } else if (audio == 0) {
    setBusOn(AudioBus::Music, false);
    hide(musicOnSwitch);
    show(musicOffSwitch);
    hide(pauseMusicOnSwitch);
    show(pauseMusicOffSwitch);
    music->pause();
  }
}

void MenuController::applyEffects(int msfx) {
  // The start-up leaves the effect loop at its scene volume.
  if (msfx == 1) {
    setBusOn(AudioBus::Effects, true);
    show(effectsOnSwitch);
    hide(effectsOffSwitch);
    show(effectsPlayer);
    effectLoop->play();
    coinSound->setVolume(soundlevels::kCoin);
    show(pauseEffectsOnSwitch);
    hide(pauseEffectsOffSwitch);
  } else if (msfx == 0) {
    setBusOn(AudioBus::Effects, false);
    hide(effectsOnSwitch);
    show(effectsOffSwitch);
    hide(effectsPlayer);
    effectLoop->pause();
    // Muted by volume, not paused like the loop; the branch above brings it back to kCoin.
    coinSound->setVolume(0.0f);
    hide(pauseEffectsOnSwitch);
    show(pauseEffectsOffSwitch);
  }
}

void MenuController::musicOff() {
  engine().prefs().setInt(prefkeys::kMusicOn, 0);
  applyMusic(0);
}

void MenuController::musicOn() {
  engine().prefs().setInt(prefkeys::kMusicOn, 1);
  applyMusic(1);
}

void MenuController::effectsOff() {
  engine().prefs().setInt(prefkeys::kEffectsOn, 0);
  applyEffects(0);
  // The loop is now both paused and at volume 0, so effectsOn has to play it and also raise its
  // volume.
  effectLoop->setVolume(0.0f);
}

void MenuController::effectsOn() {
  engine().prefs().setInt(prefkeys::kEffectsOn, 1);
  applyEffects(1);
  // Unlike the start-up, a press brings the effect loop up to its "on" level.
  effectLoop->setVolume(soundlevels::kMenuEffectOn);
}

void MenuController::chooseTiltSteering() {
  engine().prefs().setInt(prefkeys::kControlMode, 1);
  applyControlMode(1);
  // Brings the hint back at full strength. The start-up calls applyControlMode alone, so only a
  // press restarts a hint.
  tiltHint->fade = 1.0f;
}

void MenuController::chooseButtonSteering() {
  engine().prefs().setInt(prefkeys::kControlMode, 0);
  applyControlMode(0);
  touchHint->fade = 1.0f;
}

}  // namespace zibbly
