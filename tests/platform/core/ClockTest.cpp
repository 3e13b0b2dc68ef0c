// The game clock as the loop drives it: scaled and clamped frame times, the
// fixed steps they allow, and what a frozen clock still lets run.

#include <limits>

#include "CoreFixture.hpp"

namespace zibbly::core_test {
namespace {

// Equal to 1.0 / 60, the default frame length of the fixture's frames(), so at scale 1 such a
// frame allows exactly one fixed step.
constexpr double kF = Clock::kFixedStep;

/// Counts the physics steps the loop runs in each frame.
class StepCounter : public EngineSystem {
 public:
  const char* systemName() const override { return "step-counter"; }
  // Opens the frame's entry, so it has to run before the first fixedStep of that frame: back() on
  // an empty vector is undefined.
  void frameStart(Engine&) override { perFrame.push_back(0); }
  void fixedStep(Engine&, float h) override {
    ++perFrame.back();
    EXPECT_FLOAT_EQ(h, static_cast<float>(kF));
  }
  std::vector<int> perFrame;
};

// Counts before it waits, so the first run counts as well as each resume. It never ends, and n
// must stay valid for as long as frames are run.
Routine countFrames(int* n) {
  for (;;) {
    ++*n;
    co_await nextFrame();
  }
}

struct StepCase {
  const char* name;
  float scale;
  double real;
  std::vector<int> steps;         // fixed steps in each frame
  double frameTime;               // scaled, clamped
  // May be empty, which skips the check, but must not be longer than steps, because the test
  // indexes one recorded time per frame.
  std::vector<double> gameTimes;  // after each frame, when given
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class CoreClockSteps : public CoreTest, public ::testing::WithParamInterface<StepCase> {};

// The length of c.steps decides how many frames run. Leftover time has to carry over between
// frames, so the counts are compared as a whole sequence and not as an average.
TEST_P(CoreClockSteps, FixedStepsFollowScaledGameTime) {
  const StepCase& c = GetParam();
  auto& counter = engine.addSystem(std::make_unique<StepCounter>());
  load([](Engine&) {});
  ASSERT_TRUE(engine.clock().setTimeScale(c.scale));
  std::vector<double> times;
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    engine.runFrame(c.real);
    EXPECT_NEAR(engine.clock().deltaTimeExact(), c.frameTime, 1e-9) << "frame " << i + 1;
    times.push_back(engine.clock().timeExact());
  }
  EXPECT_EQ(counter.perFrame, c.steps);
  for (std::size_t i = 0; i < c.gameTimes.size(); ++i) EXPECT_NEAR(times[i], c.gameTimes[i], 1e-9) << "frame " << i + 1;
}

// At scale 1.4 the running total in steps is 1.4, 2.8, 4.2, 5.6, 7.0, which gives 1, 1, 2, 1, 2.
// As a float 1.4 lies slightly below 1.4, so the seventh step is expected although the sum falls
// just short of it. Scale 4 turns 0.1 into 0.4, which is cut to 1/3 or 20 steps; clamping first
// would give 24.
INSTANTIATE_TEST_SUITE_P(
    CoreFrames, CoreClockSteps,
    ::testing::Values(StepCase{"TwentiethsAtScale1", 1.0f, 0.05, {3, 3, 3}, 0.05, {0.05, 0.10, 0.15}},
                      StepCase{"SixtiethsAtScale1_4", 1.4f, 1.0 / 60, {1, 1, 2, 1, 2}, 1.4 / 60, {}},
                      StepCase{"HalfScaleHalvesTheSteps", 0.5f, 1.0 / 60, {0, 1, 0, 1}, 0.5 / 60, {}},
                      StepCase{"HitchIsClampedToAThird", 1.0f, 0.5, {20, 20}, 1.0 / 3, {1.0 / 3, 2.0 / 3}},
                      StepCase{"ScaleIsAppliedBeforeTheClamp", 4.0f, 0.1, {20}, 1.0 / 3, {1.0 / 3}},
                      StepCase{"FrozenAtScale0", 0.0f, 1.0 / 60, {0, 0, 0}, 0.0, {0.0, 0.0, 0.0}}),
    [](const auto& tc) { return std::string(tc.param.name); });

using CoreClock = CoreTest;

// The scale drops to 0 in the frame pass of frame 2, after that frame's delta was set, so frame 2
// still counts in full and game time stops at two steps.
TEST_F(CoreClock, FrozenClockStillRunsFramesAndOneFrameWaits) {
  int ticks = 0;
  std::vector<double> afterDeltas;
  load([&](Engine& e) {
    probeObject(e, "A")
        .on("start", [&](Probe& p) { p.startRoutine(countFrames(&ticks)); })
        .on("frame",
            [](Probe& p) {
              if (p.engine().clock().frameCount() == 2) p.engine().clock().setTimeScale(0.0f);
            })
        .on("after", [&](Probe& p) { afterDeltas.push_back(p.engine().clock().deltaTimeExact()); });
  });
  frames(5);

  EXPECT_EQ(framesOf("A", "fixed"), (std::vector<std::uint64_t>{1, 2}));
  EXPECT_EQ(framesOf("A", "frame"), (std::vector<std::uint64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(framesOf("A", "after"), (std::vector<std::uint64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(framesOf("A", "overlay"), (std::vector<std::uint64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(ticks, 5) << "one-frame waits keep resuming";
  // The new scale applies from the next frame.
  EXPECT_EQ(afterDeltas, (std::vector<double>{kF, kF, 0.0, 0.0, 0.0}));
  EXPECT_NEAR(engine.clock().timeExact(), 2 * kF, 1e-12);
}

TEST_F(CoreClock, NegativeOrNonFiniteScaleIsRejected) {
  Clock clock;
  // A starting value other than the default shows that a rejected call leaves the old scale in
  // place.
  ASSERT_TRUE(clock.setTimeScale(0.75f));
  for (float bad : {-1.0f, -1e-6f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    EXPECT_FALSE(clock.setTimeScale(bad)) << bad;
    EXPECT_EQ(clock.timeScale(), 0.75f) << bad;
  }
  EXPECT_TRUE(clock.setTimeScale(0.0f));
  EXPECT_TRUE(clock.setTimeScale(3.0f));
}

TEST_F(CoreClock, TimeAndDeltaInsideTheFixedPhaseReadTheFixedStep) {
  std::vector<float> fixedTimes, fixedDeltas;
  float frameTime = 0, frameDelta = 0;
  load([&](Engine& e) {
    probeObject(e, "A")
        .on("fixed",
            [&](Probe& p) {
              fixedTimes.push_back(p.engine().clock().time());
              fixedDeltas.push_back(p.engine().clock().deltaTime());
            })
        .on("frame", [&](Probe& p) {
          frameTime = p.engine().clock().time();
          frameDelta = p.engine().clock().deltaTime();
        });
  });
  // One frame of 0.05 holds three fixed steps, so the hook should read 1/60, 2/60 and 3/60 before
  // the frame pass reads 0.05.
  frames(1, 0.05);

  ASSERT_EQ(fixedTimes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(fixedTimes[i], static_cast<float>(static_cast<double>(i + 1) * kF));
    EXPECT_FLOAT_EQ(fixedDeltas[i], static_cast<float>(kF));
  }
  EXPECT_FLOAT_EQ(frameTime, 0.05f);
  EXPECT_FLOAT_EQ(frameDelta, 0.05f);
}

TEST_F(CoreClock, SixtyFramesOfASixtiethMakeOneSecond) {
  load([](Engine&) {});
  frames(60);
  // No tolerance here: 1/60 has no exact binary form, yet the float reading must have reached 1
  // after sixty additions.
  EXPECT_GE(engine.clock().time(), 1.0f);
  EXPECT_NEAR(engine.clock().timeExact(), 1.0, 1e-9);
}

}  // namespace
}  // namespace zibbly::core_test
