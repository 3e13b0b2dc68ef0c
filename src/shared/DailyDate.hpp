#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zibbly::daily {

/// A calendar date (UTC) as the number of days since 1970-01-01.
using Day = std::int32_t;

/// The earliest and latest dates a climb can have: a code or a stored list
/// with a date outside them is not one of ours.
inline constexpr Day kFirstDay = 10957;   // 2000-01-01
inline constexpr Day kLastDay = 2932896;  // 9999-12-31

/// "YYYY-MM-DD" exactly (a real day of the calendar, 2000 to 9999), else nothing.
std::optional<Day> parseDate(std::string_view text);
std::string formatDate(Day day);

/// The seed of a date's course: every player's draws start from it.
std::uint32_t courseSeed(Day day);

/// Today's date: the device clock's UTC date, unless a test has set one.
Day today();
/// Sets the date today() gives (`zibbly --today`, for tests); none: the clock's.
void setToday(std::optional<Day> day);

/// The days in a row with a daily climb, as they stand on `today`: the run
/// of days that ended on `lastClimbed` lives on through the day after it.
int streakOn(Day today, Day lastClimbed, int streak);
/// The stored run of days after a climb on `today`.
int streakAfterClimb(Day today, Day lastClimbed, int streak);

}  // namespace zibbly::daily
