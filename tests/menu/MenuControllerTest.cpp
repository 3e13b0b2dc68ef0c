// The menu controller on a bare scene: start-up defaults and what it shows,
// the difficulties, pause and resume, leaving a run, the shop, the switches
// and the store links.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "menu/MenuFixture.hpp"
#include "shared/Difficulty.hpp"
#include "shared/PrefKeys.hpp"
#include "support/WriteLogStore.hpp"

namespace zibbly::test {
namespace {

using namespace prefkeys;

// ----- Start-up -----

TEST(MenuStartUp, EmptyStoreGetsTheDefaultsAndTheMenuShowsZeros) {
  // Nothing is stored beforehand, so whatever the store holds after the first frame was written by
  // the menu's start-up.
  MenuFixture f;
  f.load();
  f.frames(1);
  PrefStore& p = f.prefs();
  for (const char* key :
       {kControlMode, kCoins, kSelectedCharacter, "up2", "up3", "up4", "up5", "up6", "up7", "up8", "up9"}) {
    EXPECT_TRUE(p.has(key)) << key;
    EXPECT_EQ(p.getInt(key), 0) << key;
  }
  EXPECT_EQ(p.getInt(kMusicOn), 1);
  EXPECT_EQ(p.getInt(kEffectsOn), 1);
  // has() is what tells a missing key from a stored 0, since getInt() gives 0 for both. The best
  // scores must stay missing and yet be shown as 0.
  EXPECT_FALSE(p.has(kBestScoreOverall)) << "best scores are never written by the menu";
  EXPECT_EQ(f.h->coinTotalText->text, "0");
  for (const Ref<Text>& t : f.h->bestScoreTexts) EXPECT_EQ(t->text, "0") << t->gameObject().name();
  // Button steering, music and effects on.
  EXPECT_TRUE(f.shown("manuall"));
  EXPECT_FALSE(f.shown("sensorr"));
  for (const char* on : {"sound_on", "sound_on1", "sfx_on", "sfx_on1", "SFXManager", "cointotal"})
    EXPECT_TRUE(f.shown(on)) << on;
  for (const char* off : {"sound_off", "sound_off1", "sfx_off", "sfx_off1", "coinCount", "menuss"})
    EXPECT_FALSE(f.shown(off)) << off;
  EXPECT_TRUE(f.h->music->isPlaying());
  EXPECT_TRUE(f.h->effectLoop->isPlaying());
  EXPECT_FLOAT_EQ(f.h->effectLoop->getVolume(), 0.5f) << "the start-up keeps the effect loop's scene volume";
  EXPECT_FLOAT_EQ(f.h->coinSound->getVolume(), 0.3f);
  EXPECT_EQ(f.audio().busVolume(AudioBus::Music), 1.0f);
  EXPECT_EQ(f.audio().busVolume(AudioBus::Effects), 1.0f);
  // The quit button only becomes clickable after two seconds of game time, so it is still locked
  // in the first frame.
  EXPECT_FALSE(f.h->quitButton->interactable);
  EXPECT_EQ(f.engine.scene().hookErrors(), 0u);
}

TEST(MenuStartUp, StoredValuesAreShownAndNeverOverwritten) {
  // Every key gets a value other than its default where that is possible, and is read back at the
  // end. A start-up that wrote defaults without checking for a stored value would change at least
  // one of them.
  MenuFixture f;
  PrefStore& p = f.prefs();
  p.setInt(kCoins, 1234);
  p.setInt(kBestScoreOverall, 0);
  p.setInt(kBestScoreNormal, 77);
  p.setInt("up4", 1);
  p.setInt("up6", 2);  // neither locked nor bought: the scene's widgets stay
  p.setInt(kControlMode, 1);
  p.setInt(kMusicOn, 0);
  p.setInt(kEffectsOn, 0);
  p.setInt(kSelectedCharacter, 5);
  f.load();
  f.frames(1);
  EXPECT_EQ(f.h->coinTotalText->text, "1234");
  EXPECT_EQ(f.h->bestScoreTexts.at(index(Difficulty::Easy))->text, "0");
  EXPECT_EQ(f.h->bestScoreTexts.at(index(Difficulty::Normal))->text, "77");
  EXPECT_EQ(f.h->bestScoreTexts.at(index(Difficulty::Hard))->text, "0") << "a missing best score reads 0";
  EXPECT_FALSE(f.shown("u4"));
  EXPECT_FALSE(f.shown("uc4"));
  EXPECT_TRUE(f.shown("e4"));
  EXPECT_TRUE(f.shown("u6"));
  EXPECT_TRUE(f.shown("uc6"));
  EXPECT_FALSE(f.shown("e6"));
  EXPECT_TRUE(f.shown("sensorr"));
  EXPECT_FALSE(f.shown("manuall"));
  EXPECT_TRUE(f.shown("sound_off"));
  EXPECT_FALSE(f.shown("sound_on"));
  EXPECT_TRUE(f.shown("sfx_off1"));
  EXPECT_FALSE(f.shown("SFXManager"));
  EXPECT_FALSE(f.h->music->isPlaying());
  EXPECT_FALSE(f.h->effectLoop->isPlaying());
  // With effects off the coin sound is turned down to 0 rather than left at its usual 0.3.
  EXPECT_FLOAT_EQ(f.h->coinSound->getVolume(), 0.0f);
  EXPECT_EQ(f.audio().busVolume(AudioBus::Music), 0.0f);
  EXPECT_EQ(f.audio().busVolume(AudioBus::Effects), 0.0f);
  EXPECT_EQ(p.getInt(kCoins), 1234);
  EXPECT_EQ(p.getInt("up6"), 2);
  EXPECT_EQ(p.getInt(kControlMode), 1);
  EXPECT_EQ(p.getInt(kMusicOn), 0);
  EXPECT_EQ(p.getInt(kEffectsOn), 0);
  EXPECT_EQ(p.getInt(kSelectedCharacter), 5);
}

TEST(MenuStartUp, SwitchValuesOtherThanZeroAndOneLeaveTheSceneAsItIs) {
  MenuFixture f;
  f.prefs().setInt(kControlMode, 2);
  f.prefs().setInt(kMusicOn, 5);
  f.prefs().setInt(kEffectsOn, -1);
  // This callback prepares the controller before it starts. Hiding the two "off" widgets gives the
  // scene a mixed state, so that showing or hiding the pair would be noticed.
  f.before = [](MenuController& m) {
    m.musicOffSwitch->setActive(false);
    m.effectsOffSwitch->setActive(false);
  };
  // Bus volumes that neither switch position would set, 0.25 and 0.5, so any write by the start-up
  // shows up.
  f.audio().setBusVolume(AudioBus::Music, 0.25f);
  f.audio().setBusVolume(AudioBus::Effects, 0.5f);
  f.load();
  f.frames(1);
  EXPECT_EQ(f.audio().busVolume(AudioBus::Music), 0.25f) << "the buses as they were";
  EXPECT_EQ(f.audio().busVolume(AudioBus::Effects), 0.5f);
  // As the scene made them: every widget shown but the two "off" ones, no sound started.
  for (const char* on : {"sensorr", "manuall", "sound_on", "sfx_on", "SFXManager"}) EXPECT_TRUE(f.shown(on)) << on;
  EXPECT_FALSE(f.shown("sound_off"));
  EXPECT_FALSE(f.shown("sfx_off"));
  EXPECT_FALSE(f.h->music->isPlaying());
  EXPECT_FALSE(f.h->effectLoop->isPlaying());
  // Still at 1, the source's untouched volume: switching effects on would have made it 0.3 and
  // switching them off 0.
  EXPECT_FLOAT_EQ(f.h->coinSound->getVolume(), 1.0f);
  EXPECT_EQ(f.prefs().getInt(kMusicOn), 5);
}

// A pair of frame counts around the expected moment instead of one exact frame, since the game
// time adds up in rounded steps. At scale 1 the button must be locked after 119 frames and open
// after 122, around the nominal 120.
struct UnlockTimeCase {
  float scale;
  int notYetAt;     // frames after which quitButton is still not clickable
  int clickableBy;  // frames after which it is (0: never within 400)
};

// GoogleTest finds this by the type of its argument and uses it in failure messages; without it
// the case would be printed as raw bytes.
void PrintTo(const UnlockTimeCase& c, std::ostream* os) { *os << "scale " << c.scale; }

class MenuQuitGuard : public ::testing::TestWithParam<UnlockTimeCase> {};

TEST_P(MenuQuitGuard, BbtBecomesClickableAfterTwoSecondsOfGameTime) {
  const UnlockTimeCase c = GetParam();
  MenuFixture f;
  // Set before loading, so the unlock delay runs at this scale from its very beginning.
  f.engine.clock().setTimeScale(c.scale);  // as after a reload at that scale
  f.load();
  f.frames(c.notYetAt);
  EXPECT_FALSE(f.h->quitButton->interactable);
  // The value 0 marks a case that never unlocks; it is watched for 400 frames in total, more than
  // three times what scale 1 needs.
  if (c.clickableBy == 0) {
    f.frames(400 - c.notYetAt);
    EXPECT_FALSE(f.h->quitButton->interactable) << "game time stands still at scale 0";
  } else {
    f.frames(c.clickableBy - c.notYetAt);
    EXPECT_TRUE(f.h->quitButton->interactable);
  }
}

// 2 s of game time: 120 frames at scale 1, 86 (1.43 s) at 1.4, never at 0.
INSTANTIATE_TEST_SUITE_P(TimeScales, MenuQuitGuard,
                         ::testing::Values(UnlockTimeCase{1.0f, 119, 122}, UnlockTimeCase{1.4f, 84, 88},
                                           UnlockTimeCase{0.0f, 10, 0}));

TEST(MenuStartUp, BannerIsRequestedAfterOneSecondOnlyWhileTheMenuIsShown) {
  MenuFixture menu;
  menu.load();
  // 55 frames are about 0.92 s and the 10 after them bring it to 1.08 s, so the request must fall
  // in between.
  menu.frames(55);
  EXPECT_FALSE(menu.logged("shown add"));
  menu.frames(10);
  EXPECT_TRUE(menu.logged("shown add"));

  // A retry load: the start panel is hidden, the run is on, no banner.
  MenuFixture retry;
  // The flag makes the next load go straight into a run, for which a stored difficulty is needed
  // too. The start-up clears the flag again, as the last check of this test shows; otherwise every
  // later load would skip the menu.
  retry.prefs().setInt(kStartRunOnLoad, 1);
  retry.prefs().setInt(kDifficulty, 1);
  retry.load();
  retry.frames(120);
  EXPECT_FALSE(retry.logged("shown add"));
  EXPECT_FALSE(retry.gm->isGamePaused);
  EXPECT_TRUE(retry.shown("menuss")) << "the in-run controls of a retried run";
  EXPECT_EQ(retry.prefs().getInt(kStartRunOnLoad), 0);
}

// ----- Difficulties -----

using Op = void (MenuController::*)();

// One row of what starting at a difficulty must leave behind. The scenery list names all objects
// that should be visible; those of the other difficulties have to be hidden.
struct DifficultyCase {
  const char* name;
  Difficulty difficulty;
  int gamePlay;
  float scale;
  float enemyProbability;
  std::vector<const char*> scenery;
  std::vector<const char*> particles;  // objects whose effect plays
};

void PrintTo(const DifficultyCase& c, std::ostream* os) { *os << c.name; }

class MenuDifficulty : public ::testing::TestWithParam<DifficultyCase> {};

TEST_P(MenuDifficulty, StartsTheRunInPlaceWithItsSceneryScaleAndEnemyChance) {
  const DifficultyCase& c = GetParam();
  MenuFixture f;
  f.load();
  f.frames(2);
  // The difficulty panel is opened first only so that the last check has something to see:
  // starting a run must not close it.
  f.h->openDifficultyPanel();
  f.h->startRun(c.difficulty);
  EXPECT_EQ(f.prefs().getInt(kDifficulty), c.gamePlay);
  // Addresses are compared, not values: the run has to point at the shared table's own row.
  EXPECT_EQ(f.gm->difficulty, &rowOf(c.difficulty)) << "the run keeps its difficulty";
  EXPECT_FLOAT_EQ(f.timeScale(), c.scale);
  EXPECT_FLOAT_EQ(f.gm->settings.enemyProbability, c.enemyProbability);
  for (const char* name : {"easy", "easyclouds", "normalls", "rains_cloudy", "hardss", "snowfall"}) {
    // Wrapping the name in a string_view makes the search compare text. Two plain char pointers
    // would be compared by address, which need not match for equal literals.
    const bool want = std::find(c.scenery.begin(), c.scenery.end(), std::string_view(name)) != c.scenery.end();
    EXPECT_EQ(f.shown(name), want) << name;
  }
  // rain2 is looked up here but not among the scenery, because it is its effect that tells the
  // difficulties apart. Checking all three names for each case also catches an effect that should
  // have stayed silent.
  for (const char* name : {"rains_cloudy", "rain2", "snowfall"}) {
    const bool want = std::find(c.particles.begin(), c.particles.end(), std::string_view(name)) != c.particles.end();
    EXPECT_EQ(f.obj(name).getComponent<ParticleEffect>()->isPlaying(), want) << name;
  }
  // The same for all three: the run is live and the menu gives way to the in-run display.
  EXPECT_FALSE(f.gm->isGamePaused);
  EXPECT_TRUE(f.obj("Player").activeSelf());
  EXPECT_FALSE(f.shown("StartPanel"));
  EXPECT_FALSE(f.shown("cointotal"));
  for (const char* on : {"gCoins", "menuss", "gc", "info_Desk"}) EXPECT_TRUE(f.shown(on)) << on;
  EXPECT_TRUE(f.shown("Chose_Dificulty")) << "the start operations leave the difficulty panel to the scene";
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuDifficulty,
    ::testing::Values(
        DifficultyCase{"Playy", Difficulty::Easy, 1, 1.4f, 0.01f, {"easy", "easyclouds"}, {}},
        DifficultyCase{
            "NormalD", Difficulty::Normal, 2, 1.4f, 0.02f, {"normalls", "rains_cloudy"}, {"rains_cloudy", "rain2"}},
        DifficultyCase{"HardD", Difficulty::Hard, 3, 1.56f, 0.05f, {"hardss", "snowfall"}, {"snowfall"}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// ----- Pause, resume, leaving the run -----

class MenuPause : public ::testing::TestWithParam<int> {};

TEST_P(MenuPause, PauseStopsTimeAndResumeRestoresTheDifficultysScale) {
  // The parameter is the stored number of the difficulty, 1 to 3, which is also the value of the
  // enum, so the cast gives the matching one.
  const int gamePlay = GetParam();
  MenuFixture f;
  f.load();
  f.frames(1);
  f.h->startRun(static_cast<Difficulty>(gamePlay));
  f.frames(5);
  f.h->pause();
  EXPECT_FLOAT_EQ(f.timeScale(), 0.0f);
  EXPECT_TRUE(f.shown("goback_panel"));
  const float t = f.engine.clock().time();
  // Frames keep coming while paused, but at scale 0 they add no game time, so the clock has to
  // read the same after 30 of them.
  f.frames(30);
  EXPECT_FLOAT_EQ(f.engine.clock().time(), t) << "the run stands still while paused";
  f.h->resume();
  EXPECT_FLOAT_EQ(f.timeScale(), gamePlay == 3 ? 1.56f : 1.4f);
  EXPECT_FALSE(f.shown("goback_panel"));
}

INSTANTIATE_TEST_SUITE_P(Difficulties, MenuPause, ::testing::Values(1, 2, 3));

// Put away (another tab or app in front, a minimised window), a run under
// way pauses as with the pause button and stays paused when the player is
// back; in the menu, on a paused run or after the game is over it does nothing.
TEST(MenuPause, PuttingTheGameAwayPausesARunUnderWay) {
  // before brings the game into a state. pauses says whether the pause panel is shown afterwards,
  // not who opened it: for the run that is already paused it was there before.
  struct Case {
    const char* what;
    std::function<void(MenuFixture&)> before;
    bool pauses;
  } cases[] = {
      {"a run under way", [](MenuFixture& f) { f.h->startRun(Difficulty::Normal); }, true},
      {"in the menu", [](MenuFixture&) {}, false},
      {"a paused run", [](MenuFixture& f) { f.h->startRun(Difficulty::Normal), f.h->pause(); }, true},
      {"a run that is over", [](MenuFixture& f) { f.h->startRun(Difficulty::Normal), f.gm->isGameOver = true; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuFixture f;
    f.load();
    f.frames(1);
    c.before(f);
    f.frames(5);
    // Read just before the game is put away, so that the cases where nothing may happen are
    // compared with the scale they had.
    const float scale = f.timeScale();
    f.engine.setApplicationPaused(true);
    EXPECT_EQ(f.shown("goback_panel"), c.pauses);
    EXPECT_FLOAT_EQ(f.timeScale(), c.pauses ? 0.0f : scale);
    f.engine.setApplicationPaused(false);
    // A few frames after coming back, in case the return itself resumed the run; the player has to
    // do that from the panel.
    f.frames(5);
    EXPECT_EQ(f.shown("goback_panel"), c.pauses) << "back to the pause panel";
  }
}

TEST(MenuPause, AStoredDifficultyNoRowHasResumesAtTheEasyPace) {
  // Valid numbers start at 1, so these are one below, one above the last row, and a negative one.
  for (const int stored : {0, static_cast<int>(kDifficultyCount) + 1, -1}) {
    MenuFixture f;
    f.load();
    f.frames(1);
    f.h->startRun(Difficulty::Hard);
    // Stored after the run has started at the hard pace. Resuming at 1.4 instead of 1.56 shows
    // that the pace is looked up from the stored number again, with the easy row as the fallback.
    f.prefs().setInt(kDifficulty, stored);
    f.h->pause();
    f.h->resume();
    EXPECT_FLOAT_EQ(f.timeScale(), 1.4f) << stored;
    EXPECT_FALSE(f.shown("goback_panel")) << stored;
  }
}

// The operation is run in a hard run, and its effects are read in two stages: the stored flag at
// once, the rest after the reload.
struct LeaveCase {
  const char* name;
  Op op;
  bool pausedFirst;
  int againnnWritten;  // read right after the operation, before the reload
  float scaleAfter;    // once the reloaded scene has started
  bool runLive;        // the reloaded scene went straight into a run
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class MenuLeave : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(MenuLeave, ReloadsTheSceneIntoTheMenuOrIntoANewRun) {
  const LeaveCase& c = GetParam();
  MenuFixture f;
  f.load();
  f.frames(1);
  // Hard is used because its scale of 1.56 and its scenery differ from the other difficulties, so
  // a run that came back at the wrong one would be noticed.
  f.h->startRun(Difficulty::Hard);
  f.frames(10);
  if (c.pausedFirst) f.h->pause();
  // Kept in a separate Ref because f.h is pointed at the new controller after the reload. This one
  // turns null when the old scene goes.
  const Ref<MenuController> old = f.h;
  ((*old).*c.op)();
  // The reload only happens in the next frame, so at this point the flag still has the value the
  // operation wrote; the start-up of the new scene clears it.
  EXPECT_EQ(f.prefs().getInt(kStartRunOnLoad), c.againnnWritten);
  f.frames(1);
  ASSERT_FALSE(old) << "the scene was reloaded";
  // The first frame carried out the reload; this one lets the new scene start, which sets the
  // scale and the panels.
  f.frames(1);
  EXPECT_FLOAT_EQ(f.timeScale(), c.scaleAfter);
  EXPECT_EQ(!f.gm->isGamePaused, c.runLive);
  EXPECT_EQ(f.shown("StartPanel"), !c.runLive);
  EXPECT_EQ(f.prefs().getInt(kStartRunOnLoad), 0) << "the flag holds 1 across one load only";
  if (c.runLive) {
    EXPECT_TRUE(f.shown("hardss"));
    // Starting a hard run in place raises the chance to 0.05, as the difficulty table above has
    // it. A retry goes through the load and leaves it at 0.01.
    EXPECT_FLOAT_EQ(f.gm->settings.enemyProbability, 0.01f) << "a retried run keeps the scene's enemy chance";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuLeave,
    ::testing::Values(LeaveCase{"againPPlay", &MenuController::backToMenu, false, 0, 1.0f,
                                false},  // game over
                                         // The retry applies the hard scale itself, even from a pause at 0.
                      LeaveCase{"Retryy", &MenuController::retry, true, 1, 1.56f, true},
                      // reload keeps the time scale: from a pause the menu comes back at 0.
                      LeaveCase{"reload", &MenuController::reloadIntoMenu, true, 0, 0.0f, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(MenuLeave, MenuReachedFromAPauseComesToLife) {
  MenuFixture f;
  f.load();
  f.frames(1);
  f.h->startRun(Difficulty::Easy);
  f.h->pause();
  f.h->backToMenu();  // the pause panel's home button
  f.frames(1);
  // 125 frames are about 2.08 s at scale 1, just past the two-second lock and the one-second
  // banner delay. Both count game time, so if the pause's scale of 0 survived the reload, neither
  // would ever happen.
  f.frames(125);
  EXPECT_TRUE(f.h->quitButton->interactable);
  EXPECT_TRUE(f.logged("shown add"));
}

// ----- Panels, quitting, store links -----

struct PanelCase {
  // Objects that must be visible and hidden after the operation. An empty list means that nothing
  // is claimed about that side.
  const char* name;
  Op op;
  std::vector<const char*> shown;
  std::vector<const char*> hidden;
};

TEST(MenuPanels, EachOperationShowsAndHidesItsObjects) {
  const std::vector<PanelCase> cases = {
      {"ChoseDif", &MenuController::openDifficultyPanel, {"Chose_Dificulty"}, {}},
      {"back_Difficulty", &MenuController::closeDifficultyPanel, {}, {"Chose_Dificulty"}},
      {"confirm_QQuit", &MenuController::askToQuit, {"confirm_Quit", "confirm_Quit2"}, {}},
      {"No_Quit", &MenuController::cancelQuit, {}, {"confirm_Quit", "confirm_Quit2"}},
      {"aboutus", &MenuController::openAbout, {"about_Panel"}, {"cointotal"}},
      {"back_from_about", &MenuController::closeAbout, {"cointotal"}, {"about_Panel"}},
      {"highscore", &MenuController::openBestScores, {"comePanel"}, {"cointotal"}},
      {"highscore_bck", &MenuController::closeBestScores, {"cointotal"}, {"comePanel"}},
      {"openSelect", &MenuController::openShop, {"selectP"}, {}},
      {"gobackselect", &MenuController::closeShop, {}, {"selectP"}},
      {"backVid", &MenuController::closeCoinsShortOffer, {}, {"videoWatchPanel"}},
  };
  // One menu serves all rows in turn, so a closing operation finds open what the row before it
  // opened. Moving a row can leave its check with nothing to prove.
  MenuFixture f;
  f.load();
  f.frames(1);
  // Opened by hand, because in play it appears only when a purchase falls short of coins, and no
  // row does that.
  f.obj("videoWatchPanel").setActive(true);
  for (const PanelCase& c : cases) {
    ((*f.h).*c.op)();
    for (const char* s : c.shown) EXPECT_TRUE(f.shown(s)) << c.name << ": " << s;
    for (const char* s : c.hidden) EXPECT_FALSE(f.shown(s)) << c.name << ": " << s;
  }
  // Asking to quit and cancelling have both run by now; neither may have ended the game. Only
  // quit() itself does.
  EXPECT_FALSE(f.engine.quitRequested());
  f.h->quit();
  EXPECT_TRUE(f.engine.quitRequested());
}

TEST(MenuStoreLinks, OpenTheConfiguredPagesThroughTheEnginesOpener) {
  MenuFixture f;
  std::vector<std::string> opened;
  // The opener is replaced by one that only records, so the test sees the exact addresses and no
  // browser or store is launched.
  f.engine.setUrlOpener([&](const std::string& u) { opened.push_back(u); });
  f.before = [](MenuController& m) {
    m.storePackage = "com.zibbly.jumper";
    m.storeHost = "play.google.com";
    m.developerAccount = "Zibbly Games & Co";
  };
  f.load();
  f.frames(1);
  f.h->openRatingPage();
  f.h->openDeveloperPage();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], "market://details?id=com.zibbly.jumper");
  // The account name is encoded for a query: spaces become + and the & becomes %26. Left as it is,
  // the & would end the id value after "Zibbly Games ".
  EXPECT_EQ(opened[1], "https://play.google.com/store/apps/developer?id=Zibbly+Games+%26+Co&hl=en");
}

TEST(MenuStoreLinks, UnusableConfigurationOpensNothing) {
  MenuFixture f;
  f.before = [](MenuController& m) {
    // Each link gets one bad setting: the rating link an empty package, and the developer link a
    // host with a path and query in it. The developer account itself is fine, so only the host can
    // be the reason for refusing.
    m.storePackage = "";
    m.storeHost = "evil.example/path?x=";
    m.developerAccount = "Zibbly";
  };
  f.load();
  f.frames(1);
  f.h->openRatingPage();
  f.h->openDeveloperPage();
  EXPECT_TRUE(f.engine.openedUrls().empty());
  // Each refusal leaves its own line in the log, which tells a refused link from a press that did
  // nothing at all.
  EXPECT_TRUE(f.logged("rating link"));
  EXPECT_TRUE(f.logged("developer link"));
}

// ----- Character shop -----

struct BuyCase {
  // The price is 5000 throughout. bought describes the state after the press and is also true for
  // a character that was already owned, where no coins are taken.
  const char* label;
  int coins;
  int unlockedBefore;  // "up3" before the press
  int coinsAfter;
  bool bought;           // the widgets show the character as unlocked
  const char* needCoin;  // "" when the coins-short panel stays closed
};

void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.label; }

class MenuBuy : public ::testing::TestWithParam<BuyCase> {};

TEST_P(MenuBuy, BuyingCharacterThree) {
  const BuyCase& c = GetParam();
  MenuFixture f;
  f.prefs().setInt(kCoins, c.coins);
  // Stored before loading, so the start-up already shows the character as owned or locked and the
  // press is made on a matching shop.
  f.prefs().setInt("up3", c.unlockedBefore);
  f.load();
  f.frames(1);
  f.h->openShop();
  f.h->buy(3);
  EXPECT_EQ(f.prefs().getInt(kCoins), c.coinsAfter);
  EXPECT_EQ(f.h->coinTotalText->text, std::to_string(c.coinsAfter));
  EXPECT_EQ(f.prefs().getInt("up3"), c.bought ? 1 : 0);
  EXPECT_EQ(f.shown("e3"), c.bought);
  EXPECT_EQ(f.shown("u3"), !c.bought);
  EXPECT_EQ(f.shown("uc3"), !c.bought);
  // The panel's visibility and its number come from the same field: an empty text in the table
  // means that the panel must stay shut.
  EXPECT_EQ(f.shown("videoWatchPanel"), *c.needCoin != '\0');
  // The number is the price less the total: 5000 - 4999 gives 1. For the lowest 32-bit total the
  // difference is 5000 + 2147483648 = 2147488648, which no longer fits 32 bits, so it has to be
  // worked out in a wider type.
  if (*c.needCoin) {
    EXPECT_EQ(f.h->coinsMissingText->text, c.needCoin);
  }
  EXPECT_EQ(f.prefs().getInt(kSelectedCharacter), 0) << "buying does not choose";
  EXPECT_TRUE(f.shown("selectP")) << "buying does not close the shop";
  // The other characters are untouched.
  EXPECT_EQ(f.prefs().getInt("up2"), 0);
  EXPECT_TRUE(f.shown("u2"));
}

INSTANTIATE_TEST_SUITE_P(Table, MenuBuy,
                         ::testing::Values(BuyCase{"exactly_the_price", 5000, 0, 0, true, ""},
                                           BuyCase{"one_short", 4999, 0, 4999, false, "1"},
                                           BuyCase{"nothing", 0, 0, 0, false, "5000"},
                                           BuyCase{"plenty", 12345, 0, 7345, true, ""},
                                           // Bought before: another press takes nothing and changes nothing.
                                           BuyCase{"already_unlocked", 9000, 1, 9000, true, ""},
                                           // A total that is not a real coin count: the missing number is still exact.
                                           BuyCase{"lowest_stored_total", std::numeric_limits<std::int32_t>::min(), 0,
                                                   std::numeric_limits<std::int32_t>::min(), false, "2147488648"}),
                         [](const auto& tc) { return std::string(tc.param.label); });

// The coins and the unlock reach the store in one commit: a game stopped
// between two separate writes lost the coins and gave no character.
TEST(MenuBuy, APurchaseIsOneCommit) {
  auto store = std::make_unique<WriteLogStore>();
  // The store moves into the fixture on the next line; this reference keeps its log readable for
  // as long as the fixture lives.
  WriteLogStore& log = *store;
  MenuFixture f(std::move(store));
  f.prefs().setInt(kCoins, 5000);
  f.load();
  f.frames(1);
  // Drops what the setup and the start-up wrote, so that only the purchase is left in the log.
  log.calls.clear();
  f.h->buy(4);
  // One entry with both keys joined by + stands for one commit. Two separate writes would give two
  // entries and fail.
  EXPECT_EQ(log.calls, (std::vector<std::string>{std::string(kCoins) + "+up4"}));
}

TEST(MenuBuy, EachPressRecomputesTheMissingCoins) {
  MenuFixture f;
  f.prefs().setInt(kCoins, 4000);
  f.load();
  f.frames(1);
  // 5000 - 4000 leaves 1000 missing. After the total goes to 4500, the second press must say 500,
  // not repeat the number the panel still holds.
  f.h->buy(9);
  EXPECT_EQ(f.h->coinsMissingText->text, "1000");
  f.prefs().setInt(kCoins, 4500);  // a rewarded video, not yet enough
  f.h->closeCoinsShortOffer();
  f.h->buy(9);
  EXPECT_EQ(f.h->coinsMissingText->text, "500");
  EXPECT_EQ(f.prefs().getInt("up9"), 0);
  // The store is changed behind the menu's back, as a reward does. Closing the confirmation is
  // what makes the menu read the total again, so the label must follow before the purchase.
  f.prefs().setInt(kCoins, 5000);
  f.h->closeRewardConfirmation();
  EXPECT_EQ(f.h->coinTotalText->text, "5000");
  f.h->buy(9);
  EXPECT_EQ(f.prefs().getInt("up9"), 1);
  EXPECT_EQ(f.prefs().getInt(kCoins), 0);
}

TEST(MenuBuy, OkayGotClosesTheConfirmationAndShowsTheStoredTotal) {
  MenuFixture f;
  f.load();
  f.frames(1);
  f.obj("okyOB").setActive(true);
  f.prefs().setInt(kCoins, 620);
  f.h->closeRewardConfirmation();
  EXPECT_FALSE(f.shown("okyOB"));
  EXPECT_EQ(f.h->coinTotalText->text, "620");
}

// One choice in the shop. The selection starts at 4, a value no row chooses, so a refused choice
// can be told from one that stored something.
struct ChooseCase {
  const char* name;
  // A std::function so that one table can hold both a member function without arguments and a
  // lambda that passes the character's number.
  std::function<void(MenuController&)> op;
  int up3;           // value of "up3" before
  int playerSAfter;  // starting from 4
  bool closes;
};

TEST(MenuChoose, CharacterOneIsAlwaysThereOthersOnlyOnceBought) {
  // The stored selection is one less than the character's number: the first is 0 and the third is
  // 2. Only an unlock value of exactly 1 counts as bought, so the row with 2 is refused just like
  // the one with 0, and the shop stays open.
  const std::vector<ChooseCase> cases = {
      {"player11", &MenuController::pickFirstCharacter, 0, 0, true},
      {"player33", [](MenuController& h) { h.pick(3); }, 1, 2, true},
      {"player33", [](MenuController& h) { h.pick(3); }, 0, 4, false},
      {"player33", [](MenuController& h) { h.pick(3); }, 2, 4, false},
  };
  for (const ChooseCase& c : cases) {
    MenuFixture f;
    f.prefs().setInt(kSelectedCharacter, 4);
    f.prefs().setInt("up3", c.up3);
    f.load();
    f.frames(1);
    f.h->openShop();
    const std::string op = c.name;
    c.op(*f.h);
    EXPECT_EQ(f.prefs().getInt(kSelectedCharacter), c.playerSAfter) << op << " up3=" << c.up3;
    EXPECT_EQ(f.shown("selectP"), !c.closes) << op << " up3=" << c.up3;
    EXPECT_EQ(f.logged("player1"), op != "player33") << op;
  }
}

// ----- Settings switches -----

struct SwitchCase {
  const char* name;
  Op op;
  const char* key;
  int value;
  std::vector<const char*> shown;
  std::vector<const char*> hidden;
};

TEST(MenuSwitches, EachOperationStoresItsValueAndSetsItsWidgets) {
  // The rows alternate. The menu starts with music and effects on and button steering, and each
  // row switches away from the state before it, so every operation has a real change to make.
  const std::vector<SwitchCase> cases = {
      {"mute_audio", &MenuController::musicOff, kMusicOn, 0, {"sound_off", "sound_off1"}, {"sound_on", "sound_on1"}},
      {"on_audio", &MenuController::musicOn, kMusicOn, 1, {"sound_on", "sound_on1"}, {"sound_off", "sound_off1"}},
      {"mutesfx",
       &MenuController::effectsOff,
       kEffectsOn,
       0,
       {"sfx_off", "sfx_off1"},
       {"sfx_on", "sfx_on1", "SFXManager"}},
      {"onsfx",
       &MenuController::effectsOn,
       kEffectsOn,
       1,
       {"sfx_on", "sfx_on1", "SFXManager"},
       {"sfx_off", "sfx_off1"}},
      {"sennsor", &MenuController::chooseTiltSteering, kControlMode, 1, {"sensorr"}, {"manuall"}},
      {"mannual", &MenuController::chooseButtonSteering, kControlMode, 0, {"manuall"}, {"sensorr"}},
  };
  MenuFixture f;
  f.load();
  f.frames(1);
  for (const SwitchCase& c : cases) {
    ((*f.h).*c.op)();
    EXPECT_EQ(f.prefs().getInt(c.key), c.value) << c.name;
    for (const char* s : c.shown) EXPECT_TRUE(f.shown(s)) << c.name << ": " << s;
    for (const char* s : c.hidden) EXPECT_FALSE(f.shown(s)) << c.name << ": " << s;
  }
}

TEST(MenuSwitches, MusicAndEffectSoundsFollowTheSwitches) {
  MenuFixture f;
  f.load();
  f.frames(1);
  AudioSystem& audio = f.audio();
  f.h->musicOff();
  EXPECT_FALSE(f.h->music->isPlaying());
  EXPECT_EQ(audio.busVolume(AudioBus::Music), 0.0f);
  // Muting the music must leave the effects bus alone, and the check further down proves the same
  // the other way round.
  EXPECT_EQ(audio.busVolume(AudioBus::Effects), 1.0f);
  f.h->musicOn();
  EXPECT_TRUE(f.h->music->isPlaying());
  EXPECT_EQ(audio.busVolume(AudioBus::Music), 1.0f);
  f.h->effectsOff();
  EXPECT_FALSE(f.h->effectLoop->isPlaying());
  EXPECT_FLOAT_EQ(f.h->effectLoop->getVolume(), 0.0f);
  EXPECT_FLOAT_EQ(f.h->coinSound->getVolume(), 0.0f);
  // The effects bus is what silences the game's effects, and the vibrator with them.
  EXPECT_EQ(audio.busVolume(AudioBus::Effects), 0.0f);
  EXPECT_EQ(audio.busVolume(AudioBus::Music), 1.0f);
  // A request made while effects are off is dropped, not kept for later: after they are back on,
  // one more request makes the count exactly 1.
  audio.vibrate(40);
  EXPECT_EQ(audio.vibrations(), 0);
  f.h->effectsOn();
  EXPECT_TRUE(f.h->effectLoop->isPlaying());
  // Switching effects on sets the loop to full volume, unlike the start-up, which leaves it at the
  // 0.5 the scene gave it.
  EXPECT_FLOAT_EQ(f.h->effectLoop->getVolume(), 1.0f);
  EXPECT_FLOAT_EQ(f.h->coinSound->getVolume(), 0.3f);
  EXPECT_EQ(audio.busVolume(AudioBus::Effects), 1.0f);
  audio.vibrate(40);
  EXPECT_EQ(audio.vibrations(), 1);
}

TEST(MenuSwitches, PickingAModeRestartsItsHintEvenWhenTheModeStaysTheSame) {
  MenuFixture f;
  f.load();
  f.frames(1);
  // Two values other than 1, the fade of a fresh hint, so a restart shows on the chosen hint and
  // the absence of one shows on the other.
  f.h->tiltHint->fade = 0.2f;
  f.h->touchHint->fade = -1.0f;
  f.h->chooseTiltSteering();
  EXPECT_FLOAT_EQ(f.h->tiltHint->fade, 1.0f);
  EXPECT_FLOAT_EQ(f.h->touchHint->fade, -1.0f) << "the other hint is left alone";
  // A second of frames lets the hint fade on its own, so that the next press of the same mode has
  // something to restart.
  f.frames(60);
  EXPECT_LT(f.h->tiltHint->fade, 1.0f);
  f.h->chooseTiltSteering();
  EXPECT_FLOAT_EQ(f.h->tiltHint->fade, 1.0f);
  f.h->chooseButtonSteering();
  // The second press finds the mode already chosen and must still leave the hint at full strength.
  f.h->chooseButtonSteering();
  EXPECT_FLOAT_EQ(f.h->touchHint->fade, 1.0f);
}

}  // namespace
}  // namespace zibbly::test
