#pragma once
// Shared by the reminder tests: a scratch data folder, a settable wall clock,
// a logger whose lines can be read back, and a temporary time zone.

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/notify/LocalTime.hpp"
#include "platform/notify/NotificationService.hpp"
#include "platform/prefs/PrefsScratchDir.hpp"

namespace zibbly::notify_test {

using namespace std::chrono;

/// The moment a local wall-clock time names, e.g. at(2024y / 3 / 9, 18h + 30min).
inline system_clock::time_point at(year_month_day day, seconds timeOfDay) {
  return system_clock::time_point{localtime::toSys(local_days{day} + timeOfDay)};
}

/// Sets TZ for the life of the object (a POSIX rule needs no zone files).
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    if (previous_)
      ::setenv("TZ", previous_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

struct Kit {
  prefs_test::ScratchDir dir;
  system_clock::time_point now = at(2024y / 3 / 9, 18h + 30min);
  std::vector<std::string> shown;  // "title|icon file name" per desktop notification
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
  std::shared_ptr<spdlog::logger> log = std::make_shared<spdlog::logger>("notify-test", sink);

  Kit() {
    log->set_level(spdlog::level::trace);
    log->set_pattern("%v");
  }
  NotificationService::Options options(bool memoryOnly = false) {
    NotificationService::Options o;
    o.dataDir = dir.path() / "data";
    o.memoryOnly = memoryOnly;
    o.iconDir = AssetLibrary::standard().root() / "sprites";
    o.now = [this] { return now; };
    o.present = [this](const ScheduledNotification& n, const std::filesystem::path& icon) {
      shown.push_back(n.title + "|" + icon.filename().string());
    };
    return o;
  }
  std::unique_ptr<NotificationService> open(bool memoryOnly = false) {
    return std::make_unique<NotificationService>(options(memoryOnly), log);
  }
  std::filesystem::path file() const { return NotificationService::fileIn(dir.path() / "data"); }
  bool logged(const std::string& needle) const {
    for (auto& l : sink->last_formatted())
      if (l.find(needle) != std::string::npos) return true;
    return false;
  }
};

}  // namespace zibbly::notify_test
