#pragma once
#include <array>
#include <string>

#include "platform/audio/AudioBus.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"
#include "shared/Difficulty.hpp"

namespace zibbly {

class AdsController;
class AudioSource;
class Button;
class Engine;
class GameManager;
class PanelController;
class ParticleEffect;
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

  /// The price of each of characters 2 to 9.
  static constexpr int kPrice = 5000;

  Ref<GameObject> startPanel;
  Ref<AdsController> ads;
  Ref<HintFade> tiltHint;   // hint label of tilt steering, restarted by sennsor
  Ref<HintFade> touchHint;  // hint label of button steering, restarted by mannual
  Ref<Button> quitButton;   // not clickable during the first 2 seconds
  /// Sky and weather of each difficulty, in the order of kDifficulties.
  std::array<Ref<GameObject>, 3> backdrops, weathers;
  Ref<ParticleEffect> rain, farRain, snow;
  Ref<GameManager> game;
  Ref<GameObject> Chose_Dificulty;
  Ref<GameObject> confirm_Quit, confirm_Quit2;
  Ref<GameObject> info_Desk;
  Ref<GameObject> about_Panel;
  Ref<GameObject> okyOB;
  Ref<GameObject> manuall, sensorr;
  Ref<GameObject> menuss;
  Ref<GameObject> runCoins;
  Ref<GameObject> videoWatchPanel;
  Ref<GameObject> cointotal;
  Ref<GameObject> coinCount;
  Ref<GameObject> selectP;
  Ref<Text> scorehigh;
  Ref<Text> needCoin;
  Ref<Text> high_normal;
  Ref<Text> high_hard;
  Ref<Text> totalCoins;
  Ref<PanelController> panels;
  Ref<GameObject> hud;
  // The shop's widgets of characters 2..9, indexed by shop slot (0 and 1
  // unused): the two shown while the character is locked (its padlock veil
  // "u<n>" and buy button "uc<n>") and its select button "e<n>", shown once
  // it is bought.
  std::array<Ref<GameObject>, 10> lockVeil, buyButton, selectButton;
  Ref<AudioSource> music;
  Ref<AudioSource> effectLoop;
  Ref<AudioSource> coins_audio;
  Ref<GameObject> sound_on, sound_off;
  Ref<GameObject> sfx_on, sfx_off;
  Ref<GameObject> sfx_manager;
  Ref<GameObject> sound_on1, sound_off1, sfx_on1, sfx_off1;
  Ref<GameObject> goback_panel;
  Ref<GameObject> comePanel;

  // Store links (configuration values, set by the scene from the game's config file).
  std::string storePackage;      // the game's package identifier in the store
  std::string storeHost;         // host of the web store
  std::string developerAccount;  // the developer's account name in the store

  // ----- Scene flow and difficulties -----
  void Playy();
  void ChoseDif();
  void back_Difficulty();
  void NormalD();
  void HardD();
  void onpenal();
  void resume();
  void againPPlay();
  void Retryy();
  void reload();
  void confirm_QQuit();
  void No_Quit();
  void Quitt();
  void aboutus();
  void back_from_about();
  void highscore();
  void highscore_bck();
  void Rate_Us();
  void more_games();

  // ----- Character shop -----
  void openSelect();
  void gobackselect();
  void player11();
  void playeees();
  void player22();
  void player33();
  void player44();
  void player55();
  void player66();
  void player77();
  void player88();
  void player99();
  void unlockP2();
  void unlockP3();
  void unlockP4();
  void unlockP5();
  void unlockP6();
  void unlockP7();
  void unlockP8();
  void unlockP9();
  void backVid();
  void okayGOT();

  // ----- Settings -----
  void sennsor();
  void mannual();
  void mute_audio();
  void on_audio();
  void mutesfx();
  void onsfx();

  // ----- Timed routines, started by the start-up only -----
  /// Makes `quitButton` clickable after 2 seconds of game time.
  Routine unlockQuitButtonLater();
  /// Requests the banner after 1 second of game time if the menu is on screen.
  Routine requestBannerLater();

  void onCreated() override;
  void onStart() override;

 private:
  void showDifficulty(Difficulty d);
  void startRun();
  void choose(int n);
  void unlock(int n);
  void showUnlocked(int n);
  /// The music switch's state: its widgets, the music, and the music bus.
  void applyMusic(int audio);
  /// The effects switch's state: its widgets, the menu's sounds, and the
  /// effects bus, which silences every effect of the game (and the vibrator).
  void applyEffects(int msfx);
  void setBusOn(AudioBus bus, bool on);
  void applyControlMode(int sensor);
  void reloadScene();

  int againAtLoad_ = 0;  // "againnn" as it was when the scene was loaded
};

}  // namespace zibbly
