#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace zibbly::localtime {

/// The wall-clock date and time in the process's time zone at a moment.
std::chrono::local_seconds toLocal(std::chrono::sys_seconds moment);
/// The moment a wall-clock time names in the process's time zone. A time that
/// a DST change skips or repeats is resolved the way mktime resolves it.
std::chrono::sys_seconds toSys(std::chrono::local_seconds wallClock);

/// "YYYY-MM-DD HH:MM".
std::string formatMinutes(std::chrono::local_seconds wallClock);
/// "YYYY-MM-DDTHH:MM:SSZ" (UTC).
std::string formatUtc(std::chrono::sys_seconds moment);
/// Reads formatUtc's form back; nullopt for anything else (including
/// out-of-range fields such as month 13 or 25:00).
std::optional<std::chrono::sys_seconds> parseUtc(std::string_view text);

}  // namespace zibbly::localtime
