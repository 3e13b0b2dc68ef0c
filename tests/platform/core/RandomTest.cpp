// The game's random draws: which ends each kind of draw can reach, and
// repeatability from a seed.

#include <algorithm>
#include <climits>

#include <gtest/gtest.h>
#include "platform/core/Random.hpp"

namespace zibbly {
namespace {

// `a` and `b` go to rangeInt as they are. The first is included and the second is not, in either
// order: (0, 10) draws 0 to 9, while (10, 0) draws 1 to 10.
struct IntCase {
  int a, b;
  int lo, hi;     // the closed range every draw must fall in
  bool bothEnds;  // small enough that both ends must show up
};
void PrintTo(const IntCase& c, std::ostream* os) { *os << "rangeInt(" << c.a << ", " << c.b << ")"; }

class CoreRandomInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(CoreRandomInt, UpperBoundIsExcludedAndSwappedBoundsMirrorIt) {
  const IntCase& c = GetParam();
  // The seed is fixed, so each run sees the same draws and the checks on the ends cannot fail by
  // chance.
  Random r(12345);
  int seenLo = 0, seenHi = 0;
  for (int i = 0; i < 20000; ++i) {
    const int v = r.rangeInt(c.a, c.b);
    ASSERT_GE(v, c.lo);
    ASSERT_LE(v, c.hi);
    seenLo += v == c.lo;
    seenHi += v == c.hi;
  }
  // Over ten values, 20000 draws give about 2000 hits for each end. Over the full int range an end
  // may never come up, so those rows check the limits only.
  if (c.bothEnds) {
    EXPECT_GT(seenLo, 0);
    EXPECT_GT(seenHi, 0);
  }
}

// Equal bounds leave nothing to exclude and give the bound itself. In the last two rows the
// distance between the bounds is 2^32 - 1, which does not fit in an int.
INSTANTIATE_TEST_SUITE_P(CoreBounds, CoreRandomInt,
                         ::testing::Values(IntCase{0, 10, 0, 9, true}, IntCase{10, 0, 1, 10, true},
                                           IntCase{5, 5, 5, 5, true}, IntCase{-3, 3, -3, 2, true},
                                           IntCase{3, -3, -2, 3, true}, IntCase{0, 1, 0, 0, true},
                                           IntCase{INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1, false},
                                           IntCase{INT_MAX, INT_MIN, INT_MIN + 1, INT_MAX, false}));

TEST(CoreRandom, RealDrawStaysBetweenItsBoundsAndEqualBoundsGiveThatValue) {
  // With equal bounds even the smallest rounding error counts as outside. Near 1e6 floats are
  // 0.0625 apart, so the last pair has coarse steps to round to.
  const std::pair<float, float> cases[] = {{2.0f, 2.0f}, {0.1f, 0.1f},   {-3.7f, -3.7f},      {123.456f, 123.456f},
                                           {0.0f, 1.0f}, {1.0f, 0.0f},   {-5.0f, 5.0f},       {10.0f, -10.0f},
                                           {0.1f, 0.3f}, {-2.5f, -2.4f}, {1e6f, 1e6f + 64.0f}};
  for (auto [a, b] : cases) {
    Random r(7);
    const float lo = std::min(a, b), hi = std::max(a, b);
    int outside = 0;
    for (int i = 0; i < 200000; ++i) {
      const float v = r.range(a, b);
      // Counted instead of asserted, so a bad pair gives one message and the other pairs still
      // run.
      outside += v < lo || v > hi;
    }
    EXPECT_EQ(outside, 0) << "range(" << a << ", " << b << ")";
  }
}

TEST(CoreRandom, RealDrawReachesBothEnds) {
  // Each end comes once in 2^23 draws on average, so draw until both have
  // shown up rather than a fixed count.
  Random r(3);
  // Each starts at the opposite end, so the loop cannot finish before real draws have reached
  // both.
  float lowest = 1.0f, highest = 0.0f;
  long draws = 0;
  // The cap is about twelve times 2^23 draws. A generator that misses an end then fails the checks
  // below instead of looping forever.
  while ((lowest > 1e-7f || highest < 0.9999999f) && draws < 100'000'000) {
    const float v = r.range(0.0f, 1.0f);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    ++draws;
  }
  EXPECT_LE(lowest, 1e-7f);
  EXPECT_GE(highest, 0.9999999f);
}

TEST(CoreRandom, SameSeedGivesTheSameSequence) {
  Random a(99), b(99), c(100);
  std::vector<std::uint32_t> sa, sb, sc;
  for (int i = 0; i < 64; ++i) {
    sa.push_back(a.next());
    sb.push_back(b.next());
    sc.push_back(c.next());
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);

  // `a` is 64 draws into its sequence here, so matching the first value shows that its position is
  // reset too.
  a.setSeed(99);
  EXPECT_EQ(a.next(), sa[0]) << "reseeding starts the sequence over";
}

}  // namespace
}  // namespace zibbly
