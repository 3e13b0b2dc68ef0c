// Smoothing, "move toward" and the small float conventions, in 32-bit floats.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include "platform/core/Math.hpp"

namespace zibbly {
namespace {

// One expected first step from 0 toward 10. `out` and `vel` are the position and speed after a
// single call, and `maxSpeed` is the only input that differs between the rows.
struct DampCase {
  const char* name;
  float maxSpeed;
  float out, vel;
  float outTolerance;  // the output is the goal minus a nearly equal number: a few steps of the goal's float spacing
};
void PrintTo(const DampCase& c, std::ostream* os) { *os << c.name; }

class CoreMathSmoothDamp : public ::testing::TestWithParam<DampCase> {};

TEST_P(CoreMathSmoothDamp, FirstStepFromRestTowardTen) {
  const DampCase& c = GetParam();
  float v = 0.0f;
  const float out = smoothDamp(0.0f, 10.0f, v, 1.0f, c.maxSpeed, 0.02f);
  EXPECT_NEAR(out, c.out, c.outTolerance);
  // The speed is checked relative to its size, so both rows get the same precision although one
  // speed is ten times the other.
  EXPECT_NEAR(v, c.vel, c.vel * 1e-5f);
}

// The clamp by max speed 1 moves the goal to 1, so the spacing is that of 1.
INSTANTIATE_TEST_SUITE_P(CoreSteps, CoreMathSmoothDamp,
                         ::testing::Values(DampCase{"Unlimited", kInfinity, 0.0075245f, 0.76865f, 4 * 9.6e-7f},
                                           DampCase{"MaxSpeedOne", 1.0f, 0.00075245f, 0.076865f, 4 * 1.2e-7f}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Runs 3000 steps of 0.02 s, sixty times the smoothing time of 1, once from below the goal and
// once from above.
TEST(CoreMath, SmoothDampApproachesWithoutEverPassingTheGoal) {
  for (float start : {0.0f, 20.0f}) {
    // `v` must live across the calls: each step reads the speed the last one left there and writes
    // the new one.
    float cur = start, v = 0.0f;
    float prevGap = std::fabs(10.0f - start);
    for (int i = 0; i < 3000; ++i) {
      cur = smoothDamp(cur, 10.0f, v, 1.0f, kInfinity, 0.02f);
      const float gap = std::fabs(10.0f - cur);
      ASSERT_TRUE(start < 10.0f ? cur <= 10.0f : cur >= 10.0f) << "passed the goal at call " << i << ": " << cur;
      // An equal gap is allowed, because near the goal a step can be too small to change the
      // float.
      ASSERT_LE(gap, prevGap) << "call " << i;
      prevGap = gap;
    }
    EXPECT_NEAR(cur, 10.0f, 1e-3f) << "from " << start;
  }
}

TEST(CoreMath, VectorSmoothDampMatchesTheScalarAlongItsLineAndNeverPasses) {
  Vec3 cur{0.0f, 0.0f, 0.0f}, v{};
  float s = 0.0f, sv = 0.0f;
  // The goal is 10 units from the origin (6-8-10), so the distance covered along the line can be
  // compared with a scalar run from 0 to 10.
  const Vec3 goal{6.0f, 8.0f, 0.0f};
  for (int i = 0; i < 3000; ++i) {
    cur = smoothDamp(cur, goal, v, 1.0f, kInfinity, 0.02f);
    s = smoothDamp(s, 10.0f, sv, 1.0f, kInfinity, 0.02f);
    // Negative once `cur` is beyond the goal along the line: at (6.6, 8.8, 0) it would be -0.6*6 -
    // 0.8*8 = -10.
    ASSERT_GE(dot(goal - cur, goal), 0.0f) << "passed the goal at call " << i;
    if (i < 100) {
      ASSERT_NEAR(cur.length(), s, 1e-4f) << "call " << i;
    }
  }
  EXPECT_NEAR((goal - cur).length(), 0.0f, 1e-3f);
}

TEST(CoreMath, SmoothDampWithNoTimeLeavesPositionAndVelocity) {
  for (float dt : {0.0f, -0.1f}) {
    float v = 2.0f;
    // Already at the goal but still moving: the speed must survive as well as the position.
    EXPECT_EQ(smoothDamp(5.0f, 5.0f, v, 0.3f, kInfinity, dt), 5.0f) << dt;
    EXPECT_EQ(v, 2.0f) << "dt " << dt;
    v = 1.0f;
    EXPECT_EQ(smoothDamp(0.0f, 10.0f, v, 0.3f, kInfinity, dt), 0.0f) << dt;
    EXPECT_EQ(v, 1.0f) << "dt " << dt;

    Vec3 vv{1.0f, 2.0f, 0.0f};
    EXPECT_EQ(smoothDamp(Vec3{1.0f, 1.0f}, Vec3{1.0f, 1.0f}, vv, 0.3f, kInfinity, dt), (Vec3{1.0f, 1.0f}));
    EXPECT_EQ(vv, (Vec3{1.0f, 2.0f, 0.0f})) << "dt " << dt;
  }
}

TEST(CoreMath, MoveTowardsScalar) {
  // `d` is a signed step: positive goes toward the goal and stops there (9 to 10 by 3 gives 10),
  // negative goes away from it without a stop.
  struct Case {
    float cur, goal, d, out;
  };
  for (const Case& c : {Case{0, 10, 3, 3}, Case{9, 10, 3, 10}, Case{0, 10, -3, -3}, Case{10, 0, 3, 7},
                        Case{10, 10, -2, 8},  // at the goal a negative step still moves, by |d| downward
                        Case{5, 5, 0, 5}})
    EXPECT_EQ(moveTowards(c.cur, c.goal, c.d), c.out) << c.cur << " -> " << c.goal << " by " << c.d;
}

TEST(CoreMath, MoveTowardsVector) {
  struct Case {
    Vec3 cur, goal;
    float d;
    Vec3 out;
  };
  // (3, 4) is 5 units away, so a step of 1 lands on (0.6, 0.8) and a step of 10 stops at the goal.
  // At the goal there is no direction to back away in, unlike in the scalar version.
  for (const Case& c :
       {Case{{0, 0}, {3, 4}, 10, {3, 4}}, Case{{0, 0}, {3, 4}, 1, {0.6f, 0.8f}},
        Case{{0, 0}, {3, 4}, -1, {-0.6f, -0.8f}}, Case{{1, 1}, {1, 1}, -5, {1, 1}}})  // at the goal it stays put
    EXPECT_EQ(moveTowards(c.cur, c.goal, c.d), c.out) << "by " << c.d;
}

TEST(CoreMath, LerpClampsSignOfZeroIsPlusAndApproximatelyHasAFloor) {
  // Without the clamp a factor of -1 would give -10.
  EXPECT_EQ(lerp(0.0f, 10.0f, -1.0f), 0.0f);
  EXPECT_EQ(lerp(0.0f, 10.0f, 2.0f), 10.0f);
  EXPECT_EQ(lerp(0.0f, 10.0f, 0.25f), 2.5f);
  EXPECT_EQ(sign(0.0f), 1.0f);
  EXPECT_EQ(sign(-2.0f), -1.0f);

  EXPECT_TRUE(approximately(1.0f, std::nextafter(1.0f, 2.0f)));
  EXPECT_FALSE(approximately(1.0f, 1.00001f));
  // A tolerance that only scaled with the values would be zero here, so a tiny absolute one
  // applies: it takes in the smallest float but not 1e-40.
  EXPECT_TRUE(approximately(0.0f, std::numeric_limits<float>::denorm_min()));
  EXPECT_FALSE(approximately(0.0f, 1e-40f));

  // Vector equality is by closeness: these z values are different floats. The exact-looking vector
  // checks in this suite rely on that.
  EXPECT_TRUE((Vec3{1, 2, 3}) == (Vec3{1, 2, 3.000001f}));
  EXPECT_FALSE((Vec3{1, 2, 3}) == (Vec3{1, 2, 3.001f}));
}

}  // namespace
}  // namespace zibbly
