#pragma once
#include <optional>
#include <vector>

#include "platform/prefs/PrefStore.hpp"
#include "shared/DailyDate.hpp"
#include "shared/GhostCode.hpp"

namespace zibbly {

/// What the store keeps of the daily climbs: each recent date's best score
/// and height, the best climb's ghost for the last week, and the streak.
/// Read from the store once; a finished climb becomes one commit of writes,
/// so the best, its ghost and the streak never disagree.
class DailyRecords {
 public:
  /// Dates whose best is kept; the oldest go first.
  static constexpr std::size_t kDaysKept = 30;

  struct Best {
    daily::Day day = 0;
    int score = 0;
    int height = 0;  // hundredths of a world unit
  };

  explicit DailyRecords(const PrefStore& prefs);

  std::optional<Best> best(daily::Day day) const;
  /// The highest score of the dates kept.
  std::optional<Best> bestOfAll() const;
  const std::vector<Best>& bests() const { return bests_; }
  /// The days in a row with a climb, as they stand on `today`.
  int streak(daily::Day today) const { return daily::streakOn(today, last_, streak_); }
  /// The ghost kept for `day`, if one is (one that does not read back is none).
  std::optional<GhostPath> ghost(daily::Day day) const;

  /// The writes that keep a finished climb of `path.day` on `today`: its
  /// score and height (and the path as the date's ghost) where they beat
  /// the date's best, and the streak where the climb is today's.
  PrefWrites afterClimb(daily::Day today, int score, int height, const GhostPath& path) const;

 private:
  const PrefStore& prefs_;
  std::vector<Best> bests_;  // by date, oldest first
  daily::Day last_ = 0;
  int streak_ = 0;
};

}  // namespace zibbly
