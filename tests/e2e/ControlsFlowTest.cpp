// The controls through the real binary: a gamepad alone plays the game from
// the menu to a retry, the recording of that session replays it exactly, and
// a key or button the game does not know is a usage error.
#include <gtest/gtest.h>

#include "e2e/E2eHarness.hpp"

namespace zibbly::e2e {
namespace {

TEST(E2eControls, AGamepadAlonePlaysFromTheMenuToARetryAndTheRecordingReplaysIt) {
  GameRun g;
  const auto script = g.script("pad.txt", R"(
wait 1
pad a             # play
frames 10
pad dpdown        # the focus shows on the main choice, the easy sky...
frames 2
pad dpdown        # ...and moves down to the normal one
frames 2
pad a
frames 60
key right down    # button steering: the key holds the right arrow
frames 30
key right up
pad start         # pause
frames 5
shot paused.png
pad start         # resume
frames 5
pad b             # the back key ends the run
wait 2
pad a             # retry
wait 1
quit
)");
  ASSERT_EQ(g.run("--headless --seed 3 --prefs :memory: --record rec.txt --report --script " + script.string()), 0)
      << g.err();
  const std::string recorded = g.out();
  EXPECT_EQ(g.number("prefs.gamePlay"), 2) << "the normal sky, reached with the d-pad";
  EXPECT_EQ(g.number("timeScale"), 1.4);
  EXPECT_TRUE(g.flag("playerActive")) << "the retried run is live";
  EXPECT_FALSE(g.flag("isGameOver"));
  EXPECT_EQ(g.number("hookErrors"), 0) << g.err();
  EXPECT_TRUE(std::filesystem::exists(g.dir() / "paused.png"));

  ASSERT_EQ(g.run("--headless --replay rec.txt --report --prefs :memory:"), 0) << g.err();
  EXPECT_EQ(g.out(), recorded);
}

TEST(E2eControls, AnUnknownKeyOrButtonNamesTheFileAndLine) {
  GameRun g;
  for (const char* line : {"key f13", "pad x", "key left sideways"}) {
    const auto bad = g.script("bad.txt", std::string("wait 1\n") + line + "\n");
    EXPECT_EQ(g.run("--headless --script " + bad.string()), 2) << line;
    EXPECT_NE(g.err().find("bad.txt:2: "), std::string::npos) << g.err();
  }
}

}  // namespace
}  // namespace zibbly::e2e
