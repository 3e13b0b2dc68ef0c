#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

namespace spdlog {
class logger;
}

namespace zibbly {

class AdNetwork;
class Engine;
class JsonWriter;
class NotificationService;

/// The application services the game scene uses beyond the engine: the
/// local ad network, the reminder service and the system URL handler.
///
/// The constructor adds the AdNetwork (mode from --ads) and the
/// NotificationService (which shows the reminders that came due while the game
/// was closed) to the engine, and installs the URL opener. Construct it before
/// the interface system is added, so a shown ad takes the presses first.
class GameServices {
 public:
  struct Options {
    bool memoryOnly = false;  // keep the reminders off the disk
    std::string ads = "fill";
    bool headless = true;
  };
  /// Throws std::invalid_argument for an ad mode other than fill, fail or slow.
  GameServices(Engine& engine, std::filesystem::path dataDir, Options options);
  ~GameServices();
  /// Adds the counters of the run report (ads shown, reminders, ...).
  void reportCounts(JsonWriter& report) const;

  AdNetwork& ads() const { return *ads_; }
  NotificationService& notifications() const { return *notes_; }

 private:
  Engine& engine_;
  std::filesystem::path dataDir_;
  Options options_;
  AdNetwork* ads_ = nullptr;              // owned by the engine
  NotificationService* notes_ = nullptr;  // owned by the engine
};

/// `zibbly notifications`: prints the pending reminders, one a line (local
/// fire time "YYYY-MM-DD HH:MM", channel, title, separated by tabs), soonest
/// first; returns the exit status (1 when the file cannot be read).
int listScheduledReminders(const std::filesystem::path& dataDir, bool memoryOnly, std::ostream& out);

/// Whether the game may hand this URL to the system: only the schemes the
/// game itself uses (market: for the store app, https: for web pages), in one
/// piece (no blanks or control characters), at most 2048 characters.
bool isOpenableUrl(std::string_view url);
/// Opens an openable URL with `xdg-open`, the URL as its single argument (no
/// shell). False, with a log line, when it is refused or cannot be started.
bool openUrlWithSystem(const std::string& url, spdlog::logger& log);

}  // namespace zibbly
