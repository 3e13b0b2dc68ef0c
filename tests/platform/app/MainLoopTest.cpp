// The native main loop: what each frame is told of the time, and when the
// session ends.
#include <gtest/gtest.h>

#include <vector>

#include "platform/app/MainLoop.hpp"

namespace zibbly {
namespace {

constexpr double kStep = 1.0 / 60.0;

struct Session {
  std::vector<FrameResult> answers;  // what the frames answer, in turn
  std::vector<double> elapsed;       // what each frame was told
  int doneCalls = 0;

  int run(bool paced) {
    return runMainLoop(
        paced,
        [this](double realElapsed) {
          elapsed.push_back(realElapsed);
          return answers.at(elapsed.size() - 1);
        },
        [this] {
          ++doneCalls;
          return 7;
        });
  }
};

TEST(MainLoop, RunsFramesUntilOverThenReturnsDonesStatus) {
  for (const bool paced : {false, true}) {
    SCOPED_TRACE(paced ? "paced" : "not paced");
    Session s;
    s.answers = {FrameResult::Ran, FrameResult::Ran, FrameResult::Over};
    EXPECT_EQ(s.run(paced), 7);
    EXPECT_EQ(s.elapsed.size(), 3u);
    EXPECT_EQ(s.doneCalls, 1);
    EXPECT_EQ(s.elapsed.front(), kStep) << "the first frame counts one step";
    if (!paced) {
      for (const double dt : s.elapsed) EXPECT_EQ(dt, kStep);
    }
  }
}

// A minimised window pauses the game: the first frame after it counts one
// step, not the time the window was away.
TEST(MainLoop, TheFirstFrameAfterIdleCountsOneStep) {
  Session s;
  s.answers = {FrameResult::Ran, FrameResult::Idle, FrameResult::Idle, FrameResult::Ran, FrameResult::Over};
  EXPECT_EQ(s.run(true), 7);
  ASSERT_EQ(s.elapsed.size(), 5u);
  EXPECT_EQ(s.elapsed[3], kStep);
  EXPECT_EQ(s.doneCalls, 1);
}

}  // namespace
}  // namespace zibbly
