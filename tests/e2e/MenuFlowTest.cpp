// The menu through the real binary: the first launch, the three difficulties
// with pause and resume, leaving a run, the shop, the settings across two
// launches, the hints and the badge, and the store links.
#include <gtest/gtest.h>

#include "e2e/E2eHarness.hpp"

namespace zibbly::e2e {
namespace {

// The trailing space matters: the script's path has to come straight after this text, and play()
// puts further options behind the path. The fixed seed keeps runs repeatable, and --report prints
// the fields that number(), flag() and text() read afterwards.
constexpr const char* kHeadless = "--headless --seed 3 --report --script ";

// Runs `script` (scenario text) on the run's own store; fails the test on a non-zero exit.
void play(GameRun& g, const std::string& script, const std::string& extra = "") {
  // ASSERT_EQ needs a void function and leaves only this helper, so after a failed launch the
  // calling test still goes on to its own expectations.
  const auto file = g.script("s.txt", script);
  ASSERT_EQ(g.run(std::string(kHeadless) + file.string() + " " + extra), 0) << g.err();
  // Checked apart from the exit status, so a run that ends with 0 but counted hook errors fails as
  // well.
  ASSERT_EQ(g.number("hookErrors"), 0) << g.err();
}

// Gives the field as the report prints it, so a string keeps its quotes and expectations spell
// them out, as in "\"0\"". A missing key reads as (none), which no quoted expectation can match.
std::string text(const GameRun& g, const std::string& key) { return g.field(key).value_or("(none)"); }
bool contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }
// A comma list of names from the report (the quotes stripped).
std::string list(const GameRun& g, const std::string& key) {
  // The added commas let a search match whole names only. "StartPanel,cointotal" in quotes becomes
  // ,StartPanel,cointotal, and a search for ,sound_on, would not hit sound_on1. An empty list
  // becomes two commas.
  std::string v = text(g, key);
  if (v.size() >= 2 && v.front() == '"') v = v.substr(1, v.size() - 2);
  return "," + v + ",";
}

TEST(E2eMenu, FirstLaunchWritesTheDefaultsAndShowsZeros) {
  GameRun g;
  play(g, "frames 5\nquit\n");
  // Nothing was stored before this launch, so these zeros are the game's own defaults; sound and
  // effects are the two that start at 1.
  for (const char* key : {"sensor", "coins", "playerS", "up2", "up5", "up9"})
    EXPECT_EQ(g.number(std::string("prefs.") + key), 0) << key << "\n" << g.out();
  EXPECT_EQ(g.number("prefs.audio"), 1);
  EXPECT_EQ(g.number("prefs.msfx"), 1);
  // The menu's labels are text, so their zero comes in quotes, unlike the numeric prefs fields
  // above.
  for (const char* t : {"menu.totalCoins", "menu.scorehigh", "menu.high_normal", "menu.high_hard"})
    EXPECT_EQ(text(g, t), "\"0\"") << t;
  EXPECT_EQ(text(g, "menu.panels"), "\"StartPanel,cointotal\"");
  EXPECT_EQ(text(g, "menu.switches"), "\"sound_on,sfx_on,sound_on1,sfx_on1,manuall,SFXManager\"");
  EXPECT_EQ(text(g, "menu.badge"), "\"left_P1\"");
  EXPECT_TRUE(g.flag("menu.musicPlaying"));
  // Five frames at 60 a second are about 0.08 seconds, far inside the two-second wait.
  EXPECT_FALSE(g.flag("menu.bbtClickable")) << "not during the first two seconds";
  // The menu counts as paused while its time scale stays 1; the pause panel in a run sets the
  // scale to 0. The two fields therefore have to be checked separately.
  EXPECT_TRUE(g.flag("isGamePaused"));
  EXPECT_EQ(g.number("timeScale"), 1);
}

// One row of expectations for a run started from the menu. The strings are written without the
// report's quotes, which the tests add when they compare.
struct Difficulty {
  const char* button;
  int gamePlay;
  // The time scale of a running game, to which resume must return after the pause has set it to 0.
  double scale;
  double enemyProbability;
  const char* scenery;
  const char* particles;  // the weather effects playing (the difficulty's own)
};

// The order counts: the retry test takes row 1 for the normal run and the leaving test takes row 2
// for the hard one. A new row belongs at the end, or those indexes must change too.
const Difficulty kDifficulties[] = {
    {"Playy", 1, 1.4, 0.01, "easy,easyclouds", "easyclouds"},
    {"NormalD", 2, 1.4, 0.02, "normalls,rains_cloudy", "rains_cloudy,rain2"},
    {"HardD", 3, 1.56, 0.05, "hardss,snowfall", "snowfall"},
};

// Opens the difficulty choice, gives it two frames, presses the row's button and plays 60 frames,
// one second of game time. The text ends with a newline so that callers can append further
// commands directly.
std::string startFromMenu(const Difficulty& d) {
  return std::string("wait 0.5\nclick playBtn\nframes 2\nclick ") + d.button + "\nframes 60\n";
}

TEST(E2eMenu, EachDifficultyStartsFromTheMenuWithItsSkyAndPausesAtZero) {
  for (const Difficulty& d : kDifficulties) {
    // A new GameRun for each row, so no difficulty starts from the preferences that the one before
    // it stored.
    GameRun g;
    play(g, startFromMenu(d) + "click onpenal\nframes 5\nquit\n");
    EXPECT_EQ(g.number("prefs.gamePlay"), d.gamePlay) << d.button;
    EXPECT_EQ(text(g, "menu.scenery"), "\"" + std::string(d.scenery) + "\"") << d.button;
    EXPECT_EQ(text(g, "menu.particles"), "\"" + std::string(d.particles) + "\"") << d.button;
    EXPECT_NEAR(g.number("enemyProbability"), d.enemyProbability, 1e-6) << d.button;
    // The report is written while the pause panel is open, so the scale is 0 here whatever the
    // row's own value; the resume test checks that value.
    EXPECT_EQ(g.number("timeScale"), 0) << d.button << ": paused";
    EXPECT_TRUE(contains(list(g, "menu.panels"), ",goback_panel,")) << d.button;
    EXPECT_FALSE(contains(list(g, "menu.panels"), ",StartPanel,")) << d.button;
    EXPECT_TRUE(g.flag("playerActive")) << d.button;
  }
}

TEST(E2eMenu, ResumeGivesBackTheDifficultysTimeScale) {
  for (const Difficulty& d : kDifficulties) {
    GameRun g;
    play(g, startFromMenu(d) + "click onpenal\nframes 5\nclick resume\nframes 5\nquit\n");
    // Resuming to a plain 1 would fail for every row: the easy and normal runs need 1.4 and the
    // hard one 1.56.
    EXPECT_NEAR(g.number("timeScale"), d.scale, 1e-6) << d.button;
    EXPECT_FALSE(contains(list(g, "menu.panels"), ",goback_panel,")) << d.button;
    EXPECT_FALSE(g.flag("isGamePaused")) << d.button;
  }
}

TEST(E2eMenu, RetryGoesStraightIntoANormalRunWithTheScenesEnemyChanceAndNoRain) {
  GameRun g;
  // Starts from the normal row because its values differ from what a retry gives: the enemy chance
  // goes from 0.02 to 0.01 and the playing effects from two to none, while scenery and time scale
  // stay the same.
  play(g, startFromMenu(kDifficulties[1]) + "click onpenal\nframes 3\nclick Retryy\nframes 30\nquit\n");
  EXPECT_FALSE(g.flag("isGamePaused")) << g.out();
  EXPECT_TRUE(g.flag("playerActive"));
  EXPECT_FALSE(contains(list(g, "menu.panels"), ",StartPanel,"));
  EXPECT_TRUE(contains(list(g, "menu.panels"), ",menuss,")) << "the pause button of the retried run";
  EXPECT_EQ(text(g, "menu.scenery"), "\"normalls,rains_cloudy\"");
  EXPECT_EQ(text(g, "menu.particles"), "\"\"") << "the retry path plays no rain";
  EXPECT_NEAR(g.number("timeScale"), 1.4, 1e-6);
  EXPECT_NEAR(g.number("enemyProbability"), 0.01, 1e-6);
  EXPECT_EQ(g.number("ads.bannerLoads"), 0) << "no banner while a run is on";
}

TEST(E2eMenu, GameOverMenuButtonAndPauseMenuButtonBothComeBackToALiveMenu) {
  // Each case is the script text that leads from a running game back to the menu: one through the
  // end of the run, the other through the pause.
  struct Leave {
    const char* label;
    const char* ending;
  } cases[] = {
      {"againPPlay", "key escape\nframes 80\nclick againPPlay\n"},  // the game-over panel's home button
      {"pauseHome", "click onpenal\nframes 3\nclick pauseHome\n"},  // the pause panel's home button
  };
  for (const Leave& c : cases) {
    GameRun g;
    // The hard run makes a leftover scale visible, since 1.56 or the pause's 0 would both differ
    // from the menu's 1. The 150 frames are 2.5 seconds, enough to pass the two-second wait before
    // bbtClickable is checked, and the banner is pressed only after that.
    play(g, startFromMenu(kDifficulties[2]) + c.ending + "frames 150\nclick AdBanner\nframes 2\nquit\n");
    EXPECT_EQ(g.number("timeScale"), 1) << c.label;
    EXPECT_TRUE(g.flag("isGamePaused")) << c.label;
    EXPECT_EQ(text(g, "menu.panels"), "\"StartPanel,cointotal\"") << c.label;
    EXPECT_TRUE(g.flag("menu.bbtClickable")) << c.label << ": the menu's clock runs";
    EXPECT_EQ(g.number("ads.bannerLoads"), 1) << c.label << ": the menu asks for its banner";
    EXPECT_EQ(g.number("ads.bannerClicks"), 1) << c.label << ": one press on it";
    EXPECT_EQ(text(g, "menu.scenery"), "\"\"") << c.label;
  }
}

TEST(E2eMenu, BuyingWithEnoughCoinsAndWithOneCoinShort) {
  GameRun rich;
  ASSERT_EQ(rich.prefs("set coins 10000"), 0) << rich.err();
  // The first attempt is a click on uc2, the second calls unlockP2 by name. With 10000 coins a
  // second charge would be affordable and leave 0, so the 5000 checked below proves that only one
  // was taken.
  play(rich, "wait 0.3\nclick openSelect\nframes 2\nclick uc2\nframes 2\ncall unlockP2\nframes 2\nquit\n");
  EXPECT_EQ(rich.number("prefs.coins"), 5000) << "bought once; the second press takes nothing";
  EXPECT_EQ(rich.number("prefs.up2"), 1);
  EXPECT_EQ(text(rich, "menu.totalCoins"), "\"5000\"");
  EXPECT_EQ(text(rich, "menu.unlockedWidgets"), "\"e2\"");
  EXPECT_FALSE(contains(list(rich, "menu.panels"), ",videoWatchPanel,"));
  // The next launch shows it bought, and it can be chosen.
  play(rich, "wait 0.3\nclick openSelect\nframes 2\nclick e2\nframes 2\nquit\n");
  // The choice is stored as index 1 and changes the badge from left_P1, the picture for index 0,
  // to left. Choosing also closes the selectP panel.
  EXPECT_EQ(rich.number("prefs.playerS"), 1);
  EXPECT_EQ(text(rich, "menu.badge"), "\"left\"");
  EXPECT_FALSE(contains(list(rich, "menu.panels"), ",selectP,"));

  GameRun poor;
  // One coin below the price of 5000, the closest amount that must still be refused. The shortfall
  // shown is 5000 - 4999 = 1, and the store stays as it was.
  ASSERT_EQ(poor.prefs("set coins 4999"), 0) << poor.err();
  play(poor, "wait 0.3\nclick openSelect\nframes 2\nclick uc2\nframes 2\nquit\n");
  EXPECT_EQ(poor.number("prefs.coins"), 4999);
  EXPECT_EQ(poor.number("prefs.up2"), 0);
  EXPECT_EQ(text(poor, "menu.needCoin"), "\"1\"");
  EXPECT_TRUE(contains(list(poor, "menu.panels"), ",videoWatchPanel,"));
  EXPECT_EQ(text(poor, "menu.unlockedWidgets"), "\"\"");
}

TEST(E2eMenu, AWatchedVideoCoversTheLastCoinAndTheCharacterIsBought) {
  GameRun g;
  ASSERT_EQ(g.prefs("set coins 4999"), 0) << g.err();
  play(g,
       "wait 1\nclick openSelect\nframes 2\nclick uc2\nframes 2\nclick UserChoseToWatchAd\nwait 5.5\n"
       "click AdClose\nframes 10\nquit\n");
  EXPECT_EQ(g.number("ads.rewardsGranted"), 1) << g.out();
  // The reward adds 500 to the 4999 and buys nothing by itself, since the whole sum is still
  // there. The purchase takes a new press on uc2.
  EXPECT_EQ(g.number("prefs.coins"), 5499);
  // An exact comparison, so it also proves that videoWatchPanel is gone and that okyOB has opened
  // over the selection.
  EXPECT_EQ(list(g, "menu.panels"), ",StartPanel,selectP,okyOB,cointotal,") << "the offer closed, the reward shown";
  EXPECT_EQ(text(g, "menu.totalCoins"), "\"5499\"");
  // Next launch: the coins are there and buy the character.
  play(g, "wait 0.3\nclick openSelect\nframes 2\nclick uc2\nframes 2\nquit\n");
  // 5499 - 5000 = 499, counted from what the first launch saved.
  EXPECT_EQ(g.number("prefs.coins"), 499);
  EXPECT_EQ(g.number("prefs.up2"), 1);
}

TEST(E2eMenu, SettingsSurviveASecondLaunch) {
  GameRun g;
  play(g,
       "wait 0.3\nclick settings\nframes 20\nclick sound_on\nframes 2\nclick sfx_on\nframes 2\nclick sensor\n"
       "frames 2\nquit\n");
  // All three are the opposite of the first-launch defaults, which are 1, 1 and 0, so none of
  // these checks can pass without its click having been stored.
  EXPECT_EQ(g.number("prefs.audio"), 0);
  EXPECT_EQ(g.number("prefs.msfx"), 0);
  EXPECT_EQ(g.number("prefs.sensor"), 1);
  // This launch presses nothing, so whatever the menu shows here was read from the store.
  play(g, "frames 5\nquit\n");
  // Each sound setting has two switches, one in the settings and a twin ending in 1 in the pause
  // panel, and both must show the stored state. The tilt switch sensorr takes the place of
  // manuall.
  EXPECT_EQ(text(g, "menu.switches"), "\"sound_off,sfx_off,sound_off1,sfx_off1,sensorr\"");
  EXPECT_FALSE(g.flag("menu.musicPlaying"));
  EXPECT_FALSE(g.flag("menu.effectLoopPlaying"));
  EXPECT_EQ(g.number("menu.coinVolume"), 0);
  // And back on, through the pause panel's switches this time.
  play(g,
       "frames 1\ncall Playy\nframes 10\nclick onpenal\nframes 2\nclick sound_off1\nframes 2\nclick sfx_off1\nframes "
       "2\nquit\n");
  EXPECT_EQ(g.number("prefs.audio"), 1);
  EXPECT_EQ(g.number("prefs.msfx"), 1);
  // This launch began silent, so the music and both volumes must come back during the run, without
  // another start.
  EXPECT_TRUE(g.flag("menu.musicPlaying"));
  EXPECT_NEAR(g.number("menu.effectLoopVolume"), 1.0, 1e-6);
  EXPECT_NEAR(g.number("menu.coinVolume"), 0.3, 1e-6);
}

TEST(E2eMenu, HintsShowWhenDueAndTheBadgeFollowsTheStoredCharacter) {
  GameRun g;
  // First run, button steering: its hints show.
  play(g, "call Playy\nframes 10\nquit\n");
  // The stored td flag decides whether hints are due. Showing them writes 0, and a run that ends
  // below 100 points sets it to 1 again.
  EXPECT_EQ(text(g, "menu.hints"), "\"lc1,rc1\"");
  EXPECT_EQ(g.number("prefs.td"), 0);
  // Shown once: the next run has none; it ends at once, below 100 points.
  ASSERT_EQ(g.prefs("set playerS 4"), 0);
  // Escape after ten frames ends the run long before it can reach 100 points.
  play(g, "frames 5\ncall Playy\nframes 10\nkey escape\nframes 5\nquit\n");
  EXPECT_EQ(text(g, "menu.hints"), "\"\"");
  EXPECT_EQ(text(g, "menu.badge"), "\"left_black\"");
  EXPECT_EQ(g.number("prefs.td"), 1) << "a short run makes them due again";
  // Due again; and the first run in tilt mode shows the tilt hints.
  play(g, "call Playy\nframes 10\nquit\n");
  EXPECT_EQ(text(g, "menu.hints"), "\"lc1,rc1\"");
  // The button hints were shown one launch earlier, yet the tilt hints still appear, because the
  // first run in tilt mode has its own claim to them.
  play(g, "call sennsor\ncall Playy\nframes 10\nquit\n");
  EXPECT_EQ(text(g, "menu.hints"), "\"sensor1,pic1\"");
  // An index outside the roster leaves the scene's picture.
  ASSERT_EQ(g.prefs("set playerS 12"), 0);
  play(g, "frames 3\nquit\n");
  // Index 12 gives the same picture as a first launch, not the left_black that index 4 showed
  // before.
  EXPECT_EQ(text(g, "menu.badge"), "\"left_P1\"");
}

TEST(E2eMenu, StoreLinksOpenTheConfiguredPages) {
  GameRun g;
  // The addresses are read from the log on standard error, hence the info level. Three buttons are
  // pressed but two pages are counted, the two looked for below, so aboutus opens none.
  play(g, "wait 0.3\nclick aboutus\nframes 2\nclick Rate_Us\nframes 2\nclick more_games\nframes 2\nquit\n",
       "--log-level info");
  EXPECT_EQ(g.number("urlsOpened"), 2);
  EXPECT_TRUE(contains(g.err(), "open url market://details?id=com.zibbly.jumper")) << g.err();
  EXPECT_TRUE(contains(g.err(), "open url https://play.google.com/store/apps/developer?id=Zibbly+Games&hl=en"));
}

}  // namespace
}  // namespace zibbly::e2e
