// `zibbly prefs ...` on the real store file, between two launches of the game.
#include <gtest/gtest.h>

#include "e2e/E2eHarness.hpp"

namespace zibbly::e2e {
namespace {

TEST(E2ePrefs, EditsTheStoreTheGameUsesAndRejectsBadInputWithStatusTwo) {
  GameRun g;
  ASSERT_EQ(g.prefs("set coins 4200"), 0) << g.err();
  ASSERT_EQ(g.prefs("set Vote Brindak"), 0) << g.err();
  ASSERT_EQ(g.prefs("get coins"), 0);
  EXPECT_EQ(g.out(), "4200\n");
  // The game sees it (the store file is the one in the data dir).
  ASSERT_EQ(g.run("--headless --frames 2 --report"), 0) << g.err();
  EXPECT_EQ(g.number("prefs.coins"), 4200) << g.out();
  ASSERT_EQ(g.prefs("list"), 0);
  EXPECT_NE(g.out().find("coins=4200\n"), std::string::npos) << g.out();
  EXPECT_NE(g.out().find("Vote=Brindak\n"), std::string::npos);
  struct Bad {
    const char* args;
  } bad[] = {{"set coins lots"},
             {"set coins 99999999999"},
             {"set Vote Nobody"},
             {"get nothing"},
             {"delete nothing"},
             {"frobnicate"},
             {"set"}};
  for (const Bad& b : bad) EXPECT_EQ(g.prefs(b.args), 2) << b.args << ": " << g.err();
  ASSERT_EQ(g.prefs("delete coins"), 0);
  EXPECT_EQ(g.prefs("get coins"), 2);
  ASSERT_EQ(g.prefs("reset"), 0);
  ASSERT_EQ(g.prefs("list"), 0);
  EXPECT_EQ(g.out(), "");
}

TEST(E2ePrefs, ACorruptStoreIsMovedAsideAndTheGameStillStarts) {
  GameRun g;
  { std::ofstream(g.prefsFile()) << "this is not a database, just garbage bytes\n"; }
  ASSERT_EQ(g.run("--headless --frames 2 --report"), 0) << g.err();
  bool movedAside = false;
  for (auto& f : std::filesystem::directory_iterator(g.dir()))
    if (f.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0) movedAside = true;
  EXPECT_TRUE(movedAside);
  EXPECT_EQ(g.prefs("list"), 0);
}

}  // namespace
}  // namespace zibbly::e2e
