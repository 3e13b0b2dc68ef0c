#include "shared/DailyDate.hpp"

#include <cstdio>
#include <ctime>

namespace zibbly::daily {

namespace {

// Howard Hinnant's days-from-civil and its inverse, proleptic Gregorian.
Day daysFromCivil(int y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const int era = y / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(Day z, int& y, int& m, int& d) {
  z += 719468;
  const int era = z / 146097;
  const int doe = z - era * 146097;
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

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
  if (y < 2000 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  const Day day = daysFromCivil(y, m, d);
  // 2027-02-30 comes back as another date: not a day of the calendar.
  int y2 = 0, m2 = 0, d2 = 0;
  civilFromDays(day, y2, m2, d2);
  if (y2 != y || m2 != m || d2 != d) return std::nullopt;
  return day;
}

std::string formatDate(Day day) {
  int y = 0, m = 0, d = 0;
  civilFromDays(day, y, m, d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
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
  const std::time_t now = std::time(nullptr);
  return static_cast<Day>(now / 86400 - (now % 86400 < 0 ? 1 : 0));
}

int streakOn(Day today, Day lastClimbed, int streak) {
  return lastClimbed == today || lastClimbed == today - 1 ? streak : 0;
}

int streakAfterClimb(Day today, Day lastClimbed, int streak) {
  if (lastClimbed == today) return streak < 1 ? 1 : streak;
  return lastClimbed == today - 1 ? streak + 1 : 1;
}

}  // namespace zibbly::daily
