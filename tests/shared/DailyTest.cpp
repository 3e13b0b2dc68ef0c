// The daily climb's own pieces: its dates, the streak, the ghost's code and
// what the store keeps of each date.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/prefs/MemoryPrefStore.hpp"
#include "shared/DailyDate.hpp"
#include "shared/DailyRecords.hpp"
#include "shared/GhostCode.hpp"
#include "shared/PrefKeys.hpp"

namespace zibbly {
namespace {

using daily::Day;
using daily::parseDate;

// Dereferences the parse result unchecked, so it may only be given text that parses. Dates meant
// to be refused go to parseDate directly.
Day date(const char* text) { return *parseDate(text); }

TEST(DailyDate, ReadsRealDaysOnlyAndWritesThemBack) {
  // The first and last entries are the ends of the accepted range, and 2024-02-29 is a leap day.
  for (const char* good : {"2000-01-01", "2024-02-29", "2027-01-04", "9999-12-31"})
    EXPECT_EQ(daily::formatDate(date(good)), good) << good;
  EXPECT_EQ(date("2027-01-05") - date("2027-01-04"), 1);
  EXPECT_EQ(date("2000-01-01"), daily::kFirstDay);
  EXPECT_EQ(date("9999-12-31"), daily::kLastDay);
  // Each entry breaks one rule: missing text, an unpadded month or day, wrong separators, month
  // 13, 29 February in a common year, 31 April, a day before kFirstDay, a trailing space, a sign
  // in the year, and full-width digits.
  for (const char* bad : {"", "2027-1-04", "2027-01-4", "2027/01/04", "2027-13-01", "2027-02-29", "2027-04-31",
                          "1999-12-31", "2027-01-04 ", "+027-01-04", "２０２７-01-04"})
    EXPECT_FALSE(parseDate(bad)) << bad;
}

TEST(DailyDate, EachDateHasASeedOfItsOwn) {
  EXPECT_EQ(daily::courseSeed(date("2027-01-04")), daily::courseSeed(date("2027-01-04")));
  EXPECT_NE(daily::courseSeed(date("2027-01-04")), daily::courseSeed(date("2027-01-05")));
}

TEST(DailyStreak, CountsDaysInARowUpToTodayOrYesterday) {
  const Day today = date("2027-01-04");
  struct Case {
    const char* what;
    Day last;
    // The stored count alone can be stale, so it is read against the last climbed day. With 4
    // stored and the last climb two days ago, the streak shows 0 and a climb today starts again at
    // 1.
    int stored, shownToday, afterClimbToday;
  } cases[] = {
      {"climbed yesterday: the run goes on", today - 1, 4, 4, 5},
      {"climbed today already: a second climb adds nothing", today, 5, 5, 5},
      {"a day missed: the run is over", today - 2, 4, 0, 1},
      {"never climbed", 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(daily::streakOn(today, c.last, c.stored), c.shownToday) << c.what;
    EXPECT_EQ(daily::streakAfterClimb(today, c.last, c.stored), c.afterClimbToday) << c.what;
  }
}

// Builds a predictable path: x swings within 3.9 either side of zero while y rises 0.07 a frame.
// Tests pick different frame counts so that they can tell one ghost from another.
GhostPath climb(Day day, std::size_t frames) {
  GhostPath p;
  p.day = day;
  for (std::size_t i = 0; i < frames; ++i)
    p.add(std::sin(static_cast<float>(i) * 0.05f) * 3.9f, 0.2f + static_cast<float>(i) * 0.07f);
  return p;
}

TEST(GhostCode, AClimbComesBackFrameForFrame) {
  const Day day = date("2027-01-04");
  const GhostPath p = climb(day, 1200);
  const std::string code = p.encode();
  EXPECT_LT(code.size(), 1200u * 4) << "a few bytes a frame";
  auto back = GhostPath::decode(code, day);
  ASSERT_TRUE(std::holds_alternative<GhostPath>(back)) << std::get<std::string>(back);
  const GhostPath& q = std::get<GhostPath>(back);
  // The stored coordinates must match exactly: any rounding belongs to add, and encoding must lose
  // nothing more.
  EXPECT_EQ(q.x, p.x);
  EXPECT_EQ(q.y, p.y);
  // Frame 600 was added at sin(600 * 0.05) * 3.9, about -3.85, and the tolerance leaves room for
  // rounding.
  EXPECT_NEAR(q.worldX(600), std::sin(30.0f) * 3.9f, 0.005f);
  // A climb longer than the code keeps stops at the limit.
  EXPECT_EQ(climb(day, GhostPath::kMaxFrames + 5).frames(), GhostPath::kMaxFrames);
}

TEST(GhostCode, ABadCodeIsRefusedWithItsReason) {
  const Day day = date("2027-01-04");
  const std::string good = climb(day, 300).encode();
  std::string flipped = good;
  // Picks a letter that differs from the one there, so the code always changes yet keeps its
  // length and stays within the base64 letters.
  flipped[good.size() / 2] = flipped[good.size() / 2] == 'A' ? 'B' : 'A';
  GhostPath other = climb(day, 300);
  // The day is changed before encoding, so this code is intact and only its date is wrong.
  other.day = date("2027-01-03");
  // Another version: the first byte (the top six bits of the first character) changed.
  std::string version = good;
  // The rest of the code is left as it was, and the version must still be the reason given, not
  // damage.
  version[0] = 'C';
  struct Case {
    const char* what;
    std::string code;
    const char* reason;
  } cases[] = {
      {"empty", "", "cut short"},
      {"truncated", good.substr(0, good.size() - 8), "damaged"},
      {"only the header", good.substr(0, 10), "cut short"},
      {"a flipped byte", flipped, "damaged"},
      {"another version", version, "another version"},
      {"another date", other.encode(), "another day"},
      {"oversized", std::string(GhostPath::kMaxCodeChars + 1, 'A'), "too long"},
      {"not base64", good.substr(0, 20) + "*+/=" + good.substr(24), "not a ghost code"},
  };
  for (const Case& c : cases) {
    auto r = GhostPath::decode(c.code, day);
    // Stops here if decoding succeeded, because std::get below would throw on the other
    // alternative.
    ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.what;
    EXPECT_NE(std::get<std::string>(r).find(c.reason), std::string::npos) << c.what << ": " << std::get<std::string>(r);
  }
}

TEST(DailyRecords, ABetterClimbKeepsItsScoreHeightAndGhostInOneCommit) {
  MemoryPrefStore prefs;
  const Day today = date("2027-01-04");
  // afterClimb hands back the writes and commit stores them, so each later climb is judged against
  // what the store already holds.
  prefs.commit(DailyRecords(prefs).afterClimb(today, 40, 1500, climb(today, 100)));
  // A worse climb of the same date changes neither the best nor its ghost.
  prefs.commit(DailyRecords(prefs).afterClimb(today, 30, 2500, climb(today, 50)));
  // Nor does an equal one: the first to reach a best keeps it.
  prefs.commit(DailyRecords(prefs).afterClimb(today, 40, 1500, climb(today, 60)));
  DailyRecords r(prefs);
  ASSERT_TRUE(r.best(today));
  EXPECT_EQ(r.best(today)->score, 40);
  EXPECT_EQ(r.best(today)->height, 1500);
  ASSERT_TRUE(r.ghost(today));
  // 100 frames identify the first climb's ghost; the refused ones had 50 and 60.
  EXPECT_EQ(r.ghost(today)->frames(), 100u);
  EXPECT_EQ(r.streak(today), 1);
  // The same score climbed higher is the better climb.
  prefs.commit(DailyRecords(prefs).afterClimb(today, 40, 1600, climb(today, 70)));
  EXPECT_EQ(DailyRecords(prefs).best(today)->height, 1600);
  EXPECT_EQ(DailyRecords(prefs).ghost(today)->frames(), 70u);
  // A past date's climb keeps its best but is no climb of today's streak.
  prefs.commit(DailyRecords(prefs).afterClimb(today + 1, 10, 100, climb(today - 3, 10)));
  EXPECT_EQ(DailyRecords(prefs).best(today - 3)->score, 10);
  // The climb was made on today + 1 but on the course of today - 3. Had it counted, the streak
  // would be 2.
  EXPECT_EQ(prefs.getInt(prefkeys::kDailyStreak), 1);
  EXPECT_EQ(DailyRecords(prefs).streak(today + 1), 1);
}

TEST(DailyRecords, KeepsTheLastThirtyDatesAndReadsPastADamagedEntry) {
  MemoryPrefStore prefs;
  const Day first = date("2027-01-01");
  for (Day d = first; d < first + 40; ++d) prefs.commit(DailyRecords(prefs).afterClimb(d, 5, 10, climb(d, 3)));
  DailyRecords r(prefs);
  ASSERT_EQ(r.bests().size(), DailyRecords::kDaysKept);
  // Forty dates were written, first to first + 39; dropping the oldest ten leaves first + 10 at
  // the front.
  EXPECT_EQ(r.bests().front().day, first + 10);
  // The streak outlives the trimmed list: it reads 40 although fewer dates are kept, so it cannot
  // be counted from them.
  EXPECT_EQ(r.streak(first + 39), 40);
  // Only the last week's ghosts: an older date's slot holds a newer date.
  EXPECT_TRUE(r.ghost(first + 39));
  EXPECT_FALSE(r.ghost(first + 39 - prefkeys::kGhostSlots));
  // Only the first and last entries are readable. The others are not an entry at all, a date that
  // does not exist, and a score that is not a number.
  prefs.setString(prefkeys::kDailyBests, "2027-01-04 12 300;garbage;2027-02-30 1 1;2027-01-05 x 1;2027-01-06 7 70");
  DailyRecords damaged(prefs);
  // Must hold before bestOfAll is dereferenced below, where the better of the two scores, 12 and
  // 7, is expected.
  ASSERT_EQ(damaged.bests().size(), 2u);
  EXPECT_EQ(damaged.bestOfAll()->score, 12);
}

}  // namespace
}  // namespace zibbly
