/*
 * Converts dates between text and a count of days, derives a course seed from a date and works out
 * streaks. Since dates are plain day counts, yesterday is simply day - 1, even across a month or
 * year end. The date set through setToday is shared state that today() prefers to the system
 * clock.
 */
#include "shared/DailyDate.hpp"

#include <chrono>
#include <cstdio>

namespace zibbly::daily {

using namespace std::chrono;

namespace {

// Reads exactly n decimal digits from position at, refusing signs and blanks; the caller must have
// checked that the text is long enough.
bool digits(std::string_view t, std::size_t at, std::size_t n, int& out) {
  out = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    out = out * 10 + (t[i] - '0');
  }
  return true;
}

}  // namespace

std::optional<Day> parseDate(std::string_view t) {
  int y = 0, m = 0, d = 0;
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  if (!digits(t, 0, 4, y) || !digits(t, 5, 2, m) || !digits(t, 8, 2, d)) return std::nullopt;
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, std::chrono::day{static_cast<unsigned>(d)}};
  // 2027-02-30 and the like are no days of the calendar.
  if (y < 2000 || !ymd.ok()) return std::nullopt;
  return static_cast<Day>(sys_days{ymd}.time_since_epoch().count());
}

std::string formatDate(Day day) {
  const year_month_day ymd{sys_days{days{day}}};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return buf;
}

std::uint32_t courseSeed(Day day) {
  // FNV-1a over the date's text, then a finaliser: neighbouring dates get
  // seeds far apart, and the seed is the same on every build.
  std::uint32_t h = 2166136261u;
  for (char c : formatDate(day)) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

namespace {
std::optional<Day> setDay;
}  // namespace

void setToday(std::optional<Day> day) { setDay = day; }

Day today() {
  if (setDay) return *setDay;
  return static_cast<Day>(floor<days>(system_clock::now()).time_since_epoch().count());
}

int streakOn(Day today, Day lastClimbed, int streak) {
  // A streak of 4 last climbed on day 100 still reads 4 on days 100 and 101, and 0 on day 102.
  return lastClimbed == today || lastClimbed == today - 1 ? streak : 0;
}

int streakAfterClimb(Day today, Day lastClimbed, int streak) {
  // Another climb on the same day adds nothing, but a stored streak below 1 is raised to 1, as
  // today's climb counts.
  if (lastClimbed == today) return streak < 1 ? 1 : streak;
  return lastClimbed == today - 1 ? streak + 1 : 1;
}

}  // namespace zibbly::daily
