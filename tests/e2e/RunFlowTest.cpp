// A whole run through the real binary: start panel, play, climb, the end of
// the run, the game-over panel and the direct restart.
#include <gtest/gtest.h>

#include <regex>

#include "e2e/E2eHarness.hpp"

namespace zibbly::e2e {
namespace {

TEST(E2eRunFlow, PlayClimbEndAndRestartStraightIntoANewRun) {
  GameRun g;
  const auto script = g.script("flow.txt", R"(
wait 0.5
shot start.png
click playBtn
frames 900
shot climbing.png
key escape
frames 80
shot over.png
click restartBtn
frames 60
shot restarted.png
quit
)");
  ASSERT_EQ(g.run("--headless --seed 11 --autopilot --report --script " + script.string()), 0) << g.err();
  // The new run is live at once: not paused, not over, fresh score.
  EXPECT_FALSE(g.flag("isGamePaused")) << g.out();
  EXPECT_FALSE(g.flag("isGameOver"));
  EXPECT_TRUE(g.flag("playerActive"));
  EXPECT_LT(g.number("score"), 50);
  EXPECT_EQ(g.number("hookErrors"), 0) << g.err();
  // The first run climbed and scored before the back key ended it.
  EXPECT_GE(g.number("prefs.bestScore"), 50) << g.out();
  EXPECT_EQ(g.number("prefs.againnn"), 0) << "quitting resets the one-shot flag";
  for (const char* shot : {"start.png", "climbing.png", "over.png", "restarted.png"})
    EXPECT_TRUE(std::filesystem::exists(g.dir() / shot)) << shot;
}

TEST(E2eRunFlow, DumpListsTheFortyPlatformsAndTheReportIsOneJsonObject) {
  GameRun g;
  ASSERT_EQ(g.run("--headless --seed 7 --frames 1 --dump --prefs :memory:"), 0) << g.err();
  int tiles = 0;
  std::istringstream lines(g.out());
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, std::regex(R"(Tile(\d+)\t(TileType[0-5])\t1\t-?[0-9.]+\t[0-9.]+)"))) ++tiles;
  }
  EXPECT_EQ(tiles, 40) << g.out();
  ASSERT_EQ(g.run("--headless --seed 7 --frames 3 --report --prefs :memory:"), 0);
  EXPECT_EQ(g.out().front(), '{');
  EXPECT_EQ(g.number("frames"), 3);
  EXPECT_TRUE(g.flag("isGamePaused"));
  EXPECT_NEAR(g.number("time"), 3.0 / 60.0, 1e-4);
  EXPECT_EQ(g.number("timeScale"), 1);
}

TEST(E2eRunFlow, SameSeedSameInputsSameReport) {
  GameRun a, b;
  const std::string args = "--headless --seed 5 --frames 1200 --autopilot --report --prefs :memory: --script ";
  const std::string text = "wait 0.5\nclick playBtn\n";
  ASSERT_EQ(a.run(args + a.script("s.txt", text).string()), 0) << a.err();
  ASSERT_EQ(b.run(args + b.script("s.txt", text).string()), 0) << b.err();
  EXPECT_EQ(a.out(), b.out());
}

TEST(E2eRunFlow, ARecordedSessionReplaysToTheSameReport) {
  GameRun g;
  ASSERT_EQ(g.run("--headless --seed 9 --frames 900 --autopilot --record rec.txt --report --prefs :memory:"), 0)
      << g.err();
  const std::string recorded = g.out();
  EXPECT_GT(g.number("score"), 0) << "the autopilot pressed play and climbed";
  // The report sums the run's pickups and hazards; a store in memory starts
  // with no coins, so the run's coins are the whole total.
  EXPECT_GT(g.number("coinsThisRun"), 0) << g.out();
  EXPECT_EQ(g.number("coinsThisRun"), g.number("prefs.coins")) << g.out();
  for (const char* count : {"flights", "enemyCatches", "explosions"}) EXPECT_GE(g.number(count), 0) << count;
  ASSERT_EQ(g.run("--headless --replay rec.txt --report --prefs :memory:"), 0) << g.err();
  EXPECT_EQ(g.out(), recorded);
}

TEST(E2eRunFlow, BadCommandLinesAndScenariosAreUsageErrors) {
  GameRun g;
  EXPECT_EQ(g.run("--headless --frames -3"), 2);
  const auto bad = g.script("bad.txt", "wait 1\njmup 3\n");
  EXPECT_EQ(g.run("--headless --script " + bad.string()), 2);
  EXPECT_NE(g.err().find("bad.txt:2"), std::string::npos) << g.err();
}

}  // namespace
}  // namespace zibbly::e2e
