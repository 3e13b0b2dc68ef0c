// Two real processes on one store: while a game runs, a second game and the
// prefs command's changes are turned away (each would otherwise write totals
// from its own copy over the running game's); reading is open to all, and the
// store is free again the moment the game is gone, however it ended.
#include <gtest/gtest.h>

#include "e2e/ProcessKit.hpp"
#include "platform/prefs/PrefsScratchDir.hpp"

namespace zibbly::e2e {
namespace {

TEST(E2eStoreLock, OneGamePerStoreAndPrefsChangesWaitUntilItIsGone) {
  prefs_test::ScratchDir dir;
  const std::string data = (dir.path() / "data").string();
  auto prefs = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "prefs");
    args.insert(args.end(), {"--data-dir", data});
    return runGame(args, dir.path());
  };
  ASSERT_EQ(prefs({"set", "coins", "100"}).status, 0);

  GameProcess game({"--headless", "--autopilot", "--frames", "100000000", "--data-dir", data}, dir.path());
  const std::string pid = std::to_string(game.pid());
  ASSERT_TRUE(eventually([&] { return GameRun::slurp(dir.path() / "data" / "prefs.sqlite.lock") == pid + "\n"; }))
      << "the game never took its store";

  const Finished second = runGame({"--headless", "--frames", "5", "--data-dir", data}, dir.path());
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("the game is already running with this data folder"), std::string::npos) << second.err;
  EXPECT_NE(second.err.find("(pid " + pid + ")"), std::string::npos) << second.err;

  for (const auto& change : {std::vector<std::string>{"set", "coins", "5000"}, {"delete", "coins"}, {"reset"}}) {
    const Finished r = prefs(change);
    EXPECT_EQ(r.status, 1) << change[0];
    EXPECT_NE(r.err.find("the game is running with"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("quit it first"), std::string::npos) << r.err;
  }
  const Finished read = prefs({"get", "coins"});
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_GE(std::stoi(read.out), 100) << "the game only adds coins";

  game.kill();
  ASSERT_EQ(prefs({"set", "coins", "5000"}).status, 0);
  EXPECT_EQ(prefs({"get", "coins"}).out, "5000\n");
}

}  // namespace
}  // namespace zibbly::e2e
