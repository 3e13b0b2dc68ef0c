/*
 * Converts between moments and wall-clock times with the C library's localtime_r and mktime, and
 * writes both as fixed-width text. The two kinds of time have separate chrono types, so crossing
 * between them takes a call to toLocal() or toSys(). formatUtc() and parseUtc() never consult the
 * time zone, so stored text names the same moment wherever it is read.
 */
#include "platform/notify/LocalTime.hpp"

#include <cstdio>
#include <ctime>

namespace zibbly::localtime {

using namespace std::chrono;

local_seconds toLocal(sys_seconds moment) {
  const std::time_t t = static_cast<std::time_t>(moment.time_since_epoch().count());
  std::tm tm{};
  // If the C library cannot convert the moment, its UTC reading is used as the local time.
  if (!localtime_r(&t, &tm)) return local_seconds{moment.time_since_epoch()};
  // tm counts years from 1900 and months from 0, so 125 and 2 become March 2025.
  const local_days day{year{tm.tm_year + 1900} / (tm.tm_mon + 1) / tm.tm_mday};
  return day + hours{tm.tm_hour} + minutes{tm.tm_min} + seconds{tm.tm_sec};
}

sys_seconds toSys(local_seconds wallClock) {
  // floor rather than a cast, which would round towards zero: one second before the epoch must be
  // 23:59:59 on the previous day, not a negative time of day.
  const local_days day = floor<days>(wallClock);
  const year_month_day ymd{day};
  const hh_mm_ss hms{wallClock - day};
  std::tm tm{};
  tm.tm_year = static_cast<int>(ymd.year()) - 1900;
  tm.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
  tm.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
  tm.tm_hour = static_cast<int>(hms.hours().count());
  tm.tm_min = static_cast<int>(hms.minutes().count());
  tm.tm_sec = static_cast<int>(hms.seconds().count());
  tm.tm_isdst = -1;  // let the zone's rules decide
  return sys_seconds{seconds{std::mktime(&tm)}};
}

std::string formatMinutes(local_seconds wallClock) {
  const local_days day = floor<days>(wallClock);
  const year_month_day ymd{day};
  const hh_mm_ss hms{wallClock - day};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()));
  return buf;
}

std::string formatUtc(sys_seconds moment) {
  const sys_days day = floor<days>(moment);
  const year_month_day ymd{day};
  const hh_mm_ss hms{moment - day};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return buf;
}

std::optional<sys_seconds> parseUtc(std::string_view text) {
  // Exactly YYYY-MM-DDTHH:MM:SSZ: 20 characters, digits where digits belong.
  if (text.size() != 20) return std::nullopt;
  // Checking the shape first lets num() below convert characters without testing them.
  static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:ddZ";
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const char c = text[i];
    if (kShape[i] == 'd' ? (c < '0' || c > '9') : c != kShape[i]) return std::nullopt;
  }
  auto num = [&](std::size_t at, std::size_t len) {
    int v = 0;
    for (std::size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  const year_month_day ymd{year{num(0, 4)}, month{static_cast<unsigned>(num(5, 2))},
                           day{static_cast<unsigned>(num(8, 2))}};
  const int h = num(11, 2), m = num(14, 2), s = num(17, 2);
  // The shape admits impossible dates such as 2023-02-29, which ok() refuses. A leap second
  // written as 60 is refused too.
  if (!ymd.ok() || h > 23 || m > 59 || s > 59) return std::nullopt;
  return sys_days{ymd} + hours{h} + minutes{m} + seconds{s};
}

}  // namespace zibbly::localtime
