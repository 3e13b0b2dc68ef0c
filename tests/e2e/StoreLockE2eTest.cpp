// Two real processes on one store: while a game runs, a second game and the
// prefs command's changes are turned away, by whatever name they reach the
// store (each would otherwise write totals from its own copy over the
// running game's); reading is open to all, and the store is free again the
// moment the game is gone, however it ended.
#include <gtest/gtest.h>

#include "e2e/ProcessKit.hpp"
#include "platform/prefs/PrefsScratchDir.hpp"

namespace zibbly::e2e {
namespace {

namespace fs = std::filesystem;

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
  Finished second;
  ASSERT_TRUE(eventually([&] {
    second = runGame({"--headless", "--frames", "5", "--data-dir", data}, dir.path());
    return second.status == 1;
  })) << "the game never took its store";
  EXPECT_NE(second.err.find("the game is already running with this data folder"), std::string::npos) << second.err;
  EXPECT_NE(second.err.find("(pid " + pid + ")"), std::string::npos) << second.err;

  // The lock is the store file's own, not its name's: every other way to
  // the same file meets it, and a hard link's second name is no way round.
  const fs::path other = dir.path() / "elsewhere";
  fs::create_directories(other);
  fs::create_symlink(dir.path() / "data" / "prefs.sqlite", other / "link.sqlite");
  fs::create_hard_link(dir.path() / "data" / "prefs.sqlite", other / "hard.sqlite");
  fs::create_directory_symlink(dir.path() / "data", dir.path() / "data-link");
  const std::vector<std::vector<std::string>> ways = {
      {"--prefs", (other / "link.sqlite").string()},
      {"--prefs", (other / "hard.sqlite").string()},
      {"--data-dir", (dir.path() / "data-link").string()},
      {"--prefs", data + "/../data/./prefs.sqlite"},
  };
  for (const auto& way : ways) {
    std::vector<std::string> args = {"--headless", "--frames", "5"};
    args.insert(args.end(), way.begin(), way.end());
    const Finished r = runGame(args, dir.path());
    EXPECT_EQ(r.status, 1) << way[1];
    EXPECT_NE(r.err.find("the game is already running with this data folder"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("(pid " + pid + ")"), std::string::npos) << r.err;
  }
  for (const auto& change : {std::vector<std::string>{"set", "coins", "5000"}, {"delete", "coins"}, {"reset"}}) {
    for (const auto& store : {std::vector<std::string>{"--data-dir", data},
                              std::vector<std::string>{"--prefs", (other / "hard.sqlite").string()}}) {
      std::vector<std::string> args = {"prefs"};
      args.insert(args.end(), change.begin(), change.end());
      args.insert(args.end(), store.begin(), store.end());
      const Finished r = runGame(args, dir.path());
      EXPECT_EQ(r.status, 1) << change[0] << " " << store[1];
      EXPECT_NE(r.err.find("the game is running with"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("quit it first"), std::string::npos) << r.err;
    }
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
