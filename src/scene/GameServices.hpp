#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>

namespace zibbly {

class Engine;
class JsonWriter;

/// The application services the game scene uses beyond the engine: the
/// local ad network, the reminder service and the system URL handler.
class GameServices {
 public:
  struct Options {
    bool memoryOnly = false;  // keep the reminders off the disk
    std::string ads = "fill";
    bool headless = true;
  };
  GameServices(Engine& engine, std::filesystem::path dataDir, Options options);
  ~GameServices();
  /// Adds the counters of the run report (ads shown, reminders, ...).
  void reportCounts(JsonWriter& report) const;

 private:
  Engine& engine_;
  std::filesystem::path dataDir_;
  Options options_;
};

/// `zibbly notifications`: prints the pending reminders; returns the exit status.
int listScheduledReminders(const std::filesystem::path& dataDir, bool memoryOnly, std::ostream& out);

}  // namespace zibbly
