#pragma once
#include <array>
#include <string>

#include "platform/audio/AudioBus.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"
#include "shared/CharacterRoster.hpp"
#include "shared/Difficulty.hpp"

namespace zibbly {

class AdsController;
class AudioSource;
class Button;
class Engine;
class InRunDisplay;
class PanelController;
class RunSetup;
class Text;
class HintFade;

/// The menu controller: the scene flow between the menu and the runs (three
/// difficulties, pause, resume, reload into the menu or straight into a run),
/// the menu's panels and store links, the character shop and the music,
/// sound-effect and control-mode switches.
///
/// Every operation but the start-up and its two routines is a button handler
/// bound by name in the scene. The fields are scene references; the code only
/// shows, hides and fills them.
class MenuController : public Behaviour<MenuController> {
 public:
  ZIBBLY_COMPONENT(MenuController)

  /// The price of each of characters 2 to 9: the roster's.
  static constexpr int kPrice = CharacterRoster::kPrice;

  Ref<GameObject> startPanel;
  Ref<AdsController> ads;
  Ref<HintFade> tiltHint;   // hint label of tilt steering, restarted by chooseTiltSteering
  Ref<HintFade> touchHint;  // hint label of button steering, restarted by chooseButtonSteering
  Ref<Button> quitButton;   // not clickable during the first 2 seconds
  /// Puts the picked difficulty into effect.
  Ref<RunSetup> setup;
  Ref<InRunDisplay> display;
  Ref<GameObject> difficultyPanel;
  Ref<GameObject> quitDimmer, quitDialog;
  Ref<GameObject> aboutPanel;
  Ref<GameObject> rewardConfirmation;
  Ref<GameObject> buttonModeMarker, tiltModeMarker;
  Ref<GameObject> coinsShortOffer;
  Ref<GameObject> coinTotalDisplay;
  Ref<GameObject> coinGainCounter;
  Ref<GameObject> shopPanel;
  /// Each difficulty's stored best score, in the order of kDifficulties.
  std::array<Ref<Text>, kDifficultyCount> bestScoreTexts;
  Ref<Text> coinsMissingText;
  Ref<Text> coinTotalText;
  Ref<PanelController> panels;
  // The shop's widgets of characters 2..9, indexed by shop slot (0 and 1
  // unused): the two shown while the character is locked (its padlock veil
  // "u<n>" and buy button "uc<n>") and its select button "e<n>", shown once
  // it is bought.
  std::array<Ref<GameObject>, 10> lockVeil, buyButton, selectButton;
  Ref<AudioSource> music;
  Ref<AudioSource> effectLoop;
  Ref<AudioSource> coinSound;
  Ref<GameObject> musicOnSwitch, musicOffSwitch;
  Ref<GameObject> effectsOnSwitch, effectsOffSwitch;
  Ref<GameObject> effectsPlayer;
  Ref<GameObject> pauseMusicOnSwitch, pauseMusicOffSwitch, pauseEffectsOnSwitch, pauseEffectsOffSwitch;
  Ref<GameObject> pausePanel;
  Ref<GameObject> bestScoresPanel;

  // Store links (configuration values, set by the scene from the game's config file).
  std::string storePackage;      // the game's package identifier in the store
  std::string storeHost;         // host of the web store
  std::string developerAccount;  // the developer's account name in the store

  // ----- Scene flow and difficulties -----
  /// Starts a run in place at a difficulty: "Playy", "NormalD", "HardD".
  void startRun(Difficulty d);
  void openDifficultyPanel();
  void closeDifficultyPanel();
  void pause();
  void resume();
  void backToMenu();
  void retry();
  void reloadIntoMenu();
  void askToQuit();
  void cancelQuit();
  void quit();
  void openAbout();
  void closeAbout();
  void openBestScores();
  void closeBestScores();
  void openRatingPage();
  void openDeveloperPage();

  // ----- Character shop -----
  void openShop();
  void closeShop();
  void pickFirstCharacter();
  /// Picks character n (2..9) if it is unlocked.
  void pick(int n);
  /// Buys character n (2..9) when the coins reach its price; otherwise
  /// opens the coins-short offer with the number missing.
  void buy(int n);
  void closeCoinsShortOffer();
  void closeRewardConfirmation();

  // ----- Settings -----
  void chooseTiltSteering();
  void chooseButtonSteering();
  void musicOff();
  void musicOn();
  void effectsOff();
  void effectsOn();

  // ----- Timed routines, started by the start-up only -----
  /// Makes `quitButton` clickable after 2 seconds of game time.
  Routine unlockQuitButtonLater();
  /// Requests the banner after 1 second of game time if the menu is on screen.
  Routine requestBannerLater();

  void onStart() override;
  /// Away from the game (another tab or app in front, a minimised window, a
  /// phone turned sideways), a run that is under way pauses as with the
  /// pause button: the player comes back to the pause panel.
  void onApplicationPause(bool paused) override;

 private:
  void showUnlocked(int n);
  /// The music switch's state: its widgets, the music, and the music bus.
  void applyMusic(int audio);
  /// The effects switch's state: its widgets, the menu's sounds, and the
  /// effects bus, which silences every effect of the game (and the vibrator).
  void applyEffects(int msfx);
  void setBusOn(AudioBus bus, bool on);
  void applyControlMode(int sensor);
  void reloadScene();
};

}  // namespace zibbly
