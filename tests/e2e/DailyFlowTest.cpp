// The daily climb through the real binary: the course from the date alone,
// the ghost of the kept climb, and a friend's ghost from a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "e2e/E2eHarness.hpp"

namespace zibbly::e2e {
namespace {

/// The x and y of a dumped object, or nothing when it is not there or not active.
std::optional<std::pair<double, double>> placeOf(const std::string& dump, const std::string& name) {
  const std::regex line("(^|\n)" + name + "\t[^\t]*\t1\t(-?[0-9.]+)\t(-?[0-9.]+)");
  std::smatch m;
  if (!std::regex_search(dump, m, line)) return std::nullopt;
  return std::pair{std::stod(m[2]), std::stod(m[3])};
}

TEST(E2eDaily, TheDateAloneMakesTheCourse) {
  auto session = [](const char* date, const char* seed) {
    GameRun g;
    EXPECT_EQ(
        g.run(std::string(
                  "--today 2027-01-04 --headless --prefs :memory: --autopilot --frames 1500 --dump --report --daily ") +
              date + " --seed " + seed),
        0)
        << g.err();
    return std::regex_replace(g.out(), std::regex("\"seed\":[0-9]+,"), "");
  };
  const std::string a = session("2027-01-04", "1");
  EXPECT_NE(a.find("\"daily\":{\"date\":\"2027-01-04\""), std::string::npos) << a.substr(a.size() - 400);
  EXPECT_EQ(a, session("2027-01-04", "77")) << "the seed changes nothing of a daily climb";
  const std::string b = session("2027-01-05", "1");
  EXPECT_NE(a.substr(0, a.find("\nPlayer")), b.substr(0, b.find("\nPlayer"))) << "another date, another course";
}

TEST(E2eDaily, TheGhostRetracesTheKeptClimbFrameForFrame) {
  GameRun g;
  const auto climb = g.script("climb.txt", "frames 420\nkey escape\nframes 30\nquit\n");
  ASSERT_EQ(g.run("--today 2027-01-04 --headless --autopilot --report --daily 2027-01-04 --script " + climb.string()),
            0)
      << g.err();
  EXPECT_GT(g.number("daily.best"), 0) << g.out();
  EXPECT_GE(g.number("daily.ghostFrames"), 420);
  EXPECT_EQ(g.number("daily.streak"), 1);
  EXPECT_EQ(g.number("prefs.bestScore2"), -1e300) << "a daily climb keeps no sky's best";

  // The same inputs again: the character is where the ghost is, at each frame.
  const auto part = g.script("part.txt", "frames 300\nquit\n");
  ASSERT_EQ(
      g.run("--today 2027-01-04 --headless --autopilot --dump --daily 2027-01-04 --save-ghost ghost.txt --script " +
            part.string()),
      0)
      << g.err();
  const auto player = placeOf(g.out(), "Player"), ghost = placeOf(g.out(), "Ghost");
  ASSERT_TRUE(player && ghost) << g.out();
  EXPECT_GT(player->second, 5.0) << "climbing";
  EXPECT_NEAR(player->first, ghost->first, 0.011);
  EXPECT_NEAR(player->second, ghost->second, 0.011);
  const std::string code = GameRun::slurp(g.dir() / "ghost.txt");
  ASSERT_GT(code.size(), 100u);

  // A friend's copy of that ghost, in a store of their own.
  GameRun friendRun;
  std::ofstream(friendRun.dir() / "ghost.txt") << code;
  ASSERT_EQ(
      friendRun.run("--today 2027-01-04 --headless --autopilot --dump --daily 2027-01-04 --ghost ghost.txt --script " +
                    friendRun.script("part.txt", "frames 300\nquit\n").string()),
      0)
      << friendRun.err();
  EXPECT_EQ(placeOf(friendRun.out(), "Ghost"), ghost) << friendRun.err();
  // And the ghost touches nothing: the same climb with none ends where it did.
  EXPECT_EQ(placeOf(friendRun.out(), "Player"), player);
  // A pause holds the ghost where it is: the climb's frames go on after it.
  ASSERT_EQ(
      friendRun.run(
          "--today 2027-01-04 --headless --autopilot --dump --daily 2027-01-04 --ghost ghost.txt --script " +
          friendRun.script("paused.txt", "frames 150\npad start\nframes 40\npad start\nframes 150\nquit\n").string()),
      0)
      << friendRun.err();
  const auto pausedPlayer = placeOf(friendRun.out(), "Player"), pausedGhost = placeOf(friendRun.out(), "Ghost");
  ASSERT_TRUE(pausedPlayer && pausedGhost) << friendRun.out();
  EXPECT_NEAR(pausedPlayer->first, pausedGhost->first, 0.011);
  EXPECT_NEAR(pausedPlayer->second, pausedGhost->second, 0.011);
  // Past the end of its climb the ghost fades out and is gone.
  ASSERT_EQ(
      friendRun.run("--today 2027-01-04 --headless --autopilot --dump --daily 2027-01-04 --ghost ghost.txt --script " +
                    friendRun.script("long.txt", "frames 700\nquit\n").string()),
      0)
      << friendRun.err();
  EXPECT_FALSE(placeOf(friendRun.out(), "Ghost"));
  GameRun alone;
  ASSERT_EQ(alone.run("--today 2027-01-04 --headless --autopilot --dump --daily 2027-01-04 --script " +
                      alone.script("part.txt", "frames 300\nquit\n").string()),
            0);
  EXPECT_FALSE(placeOf(alone.out(), "Ghost"));
  EXPECT_EQ(placeOf(alone.out(), "Player"), player);
}

TEST(E2eDaily, ARetryClimbsTheDateAgainAndHomeGivesItUp) {
  GameRun g;
  const auto retry = g.script("retry.txt", "frames 200\nkey escape\nframes 90\nclick restartBtn\nframes 30\nquit\n");
  ASSERT_EQ(g.run("--today 2027-01-04 --headless --report --daily 2027-01-04 --script " + retry.string()), 0)
      << g.err();
  EXPECT_FALSE(g.flag("isGameOver")) << g.out();
  EXPECT_EQ(g.field("daily.date"), "\"2027-01-04\"");
  EXPECT_EQ(g.field("menu.scenery"), "\"normalls,rains_cloudy\"") << "the normal sky, whatever is stored";
  EXPECT_GT(g.number("daily.ghostFrames"), 0) << "the first climb's ghost races the second";
  const auto home = g.script("home.txt", "frames 200\nkey escape\nframes 90\nclick againPPlay\nframes 30\nquit\n");
  ASSERT_EQ(g.run("--today 2027-01-04 --headless --report --daily 2027-01-04 --script " + home.string()), 0);
  EXPECT_FALSE(g.field("daily")) << "back in the menu, no climb is on";
  EXPECT_EQ(g.field("menu.panels"), "\"StartPanel,cointotal\"");
}

TEST(E2eDaily, ABadGhostFileIsRefusedAndTheClimbGoesOnWithout) {
  GameRun g;
  std::string code;
  {
    GameRun source;
    ASSERT_EQ(
        source.run("--today 2027-01-04 --headless --autopilot --daily 2027-01-04 --save-ghost ghost.txt --script " +
                   source.script("c.txt", "frames 200\nkey escape\nframes 5\nquit\n").string()),
        0)
        << source.err();
    code = GameRun::slurp(source.dir() / "ghost.txt");
    // A ghost kept but a file that cannot be written: said, and the run fails.
    EXPECT_EQ(source.run("--today 2027-01-04 --headless --frames 1 --daily 2027-01-04 --save-ghost nowhere/ghost.txt"),
              1);
    EXPECT_NE(source.err().find("could not write the ghost to nowhere/ghost.txt"), std::string::npos) << source.err();
  }
  ASSERT_GT(code.size(), 40u);
  std::string flipped = code;
  flipped[30] = flipped[30] == 'A' ? 'B' : 'A';
  struct Case {
    const char* what;
    std::string file, args, says;
  } cases[] = {
      {"a flipped byte", flipped, "--daily 2027-01-04", "damaged"},
      {"another date", code, "--daily 2027-01-05", "another day's climb (2027-01-04)"},
      {"oversized", std::string(500000, 'A'), "--daily 2027-01-04", "too long"},
      {"missing", "", "--daily 2027-01-04", "cannot be read"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(g.dir() / "ghost.txt");
    if (!c.file.empty()) std::ofstream(g.dir() / "ghost.txt") << c.file;
    ASSERT_EQ(
        g.run("--today 2027-01-04 --headless --prefs :memory: --dump --report --frames 30 --ghost ghost.txt " + c.args),
        0)
        << c.what << ": " << g.err();
    EXPECT_NE(g.err().find(c.says), std::string::npos) << c.what << ": " << g.err();
    EXPECT_NE(g.err().find("climbing without a ghost"), std::string::npos) << c.what;
    EXPECT_FALSE(placeOf(g.out(), "Ghost")) << c.what;
    const nlohmann::json report = g.report();
    for (const auto& [key, value] : report["prefs"].items())
      EXPECT_NE(key.rfind("zb.", 0), 0u) << c.what << ": nothing kept, " << key;
  }
  // A ghost needs its climb; --save-ghost with nothing kept says so and fails.
  EXPECT_EQ(g.run("--today 2027-01-04 --headless --prefs :memory: --frames 1 --ghost ghost.txt"), 2);
  EXPECT_EQ(g.run("--today 2027-01-04 --headless --prefs :memory: --frames 1 --daily 2027-01-04 --save-ghost out.txt"),
            1);
  EXPECT_NE(g.err().find("no ghost is kept for 2027-01-04"), std::string::npos) << g.err();
  EXPECT_EQ(g.run("--today 2027-01-04 --headless --prefs :memory: --frames 1 --daily 2027-02-30"), 2);
}

TEST(E2eDaily, TheStatsKeepEachRunToItsEndAndThePrefsToolReadsThem) {
  GameRun g;
  // Seed 1's autopilot falls to its end: it ends well below its highest.
  const auto run = g.script("run.txt", "wait 0.2\ncall Playy\nframes 2000\nquit\n");
  ASSERT_EQ(g.run("--today 2027-01-04 --headless --seed 1 --autopilot --report --script " + run.string()), 0)
      << g.err();
  const nlohmann::json first = g.report();
  ASSERT_TRUE(first["dead"].get<bool>());
  const double coins = first["coinsThisRun"].get<double>();
  EXPECT_EQ(first["prefs"]["zb.runsPlayed"], 1);
  EXPECT_EQ(first["prefs"]["zb.coinsEarned"], coins);
  // The height kept is the highest the character reached, not where it ended.
  const int height = first["prefs"]["zb.bestHeightEasy"].get<int>();
  EXPECT_GT(height, 500);
  EXPECT_GT(height, static_cast<int>(first["height"].get<double>() * 100) + 100);
  // A daily climb is one run more, but keeps its height with its date.
  const auto climb = g.script("climb.txt", "frames 300\nkey escape\nframes 30\nquit\n");
  ASSERT_EQ(g.run("--today 2027-01-04 --headless --autopilot --report --daily 2027-01-04 --script " + climb.string()),
            0);
  const nlohmann::json second = g.report();
  EXPECT_EQ(second["prefs"]["zb.runsPlayed"], 2);
  EXPECT_EQ(second["prefs"]["zb.bestHeightEasy"], height);
  EXPECT_FALSE(second["prefs"].contains("zb.bestHeightNormal"));
  // The date's own best height: the highest of the climb, in hundredths.
  const std::string bests = second["prefs"]["zb.dailyBests"].get<std::string>();
  ASSERT_EQ(bests.rfind("2027-01-04 ", 0), 0u) << bests;
  EXPECT_GT(std::stoi(bests.substr(bests.rfind(' ') + 1)), 500) << bests;
  ASSERT_EQ(g.prefs("get zb.runsPlayed"), 0) << g.err();
  EXPECT_EQ(g.out(), "2\n");
  EXPECT_EQ(g.prefs("set zb.coinsEarned many"), 2) << "a known key of whole numbers";
  // A run below the sky's best height leaves the best as it was.
  ASSERT_EQ(g.prefs("set zb.bestHeightEasy 99999999"), 0) << g.err();
  ASSERT_EQ(g.run("--today 2027-01-04 --headless --seed 1 --autopilot --report --script " + run.string()), 0)
      << g.err();
  EXPECT_EQ(g.report()["prefs"]["zb.bestHeightEasy"], 99999999);
  const auto shot = g.script("stats.txt", "wait 0.3\ncall openStats\nframes 3\nshot stats.png\nquit\n");
  ASSERT_EQ(g.run("--today 2027-01-04 --headless --script " + shot.string()), 0);
  EXPECT_TRUE(std::filesystem::exists(g.dir() / "stats.png"));
}

}  // namespace
}  // namespace zibbly::e2e
