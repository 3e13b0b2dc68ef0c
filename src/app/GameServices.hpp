#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace zibbly {

class AdNetwork;
class Engine;
class NotificationService;
class UrlOpener;

/// The application services the game scene uses beyond the engine: the
/// local ad network, the reminder service and the system URL handler.
///
/// The constructor adds the AdNetwork (mode from --ads) and the
/// NotificationService (which shows the reminders that came due while the game
/// was closed) to the engine, and installs the URL opener. A shown ad takes
/// the presses before the interface by its press priority.
class GameServices {
 public:
  struct Options {
    bool memoryOnly = false;  // keep the reminders off the disk
    std::string ads = "fill";
    bool headless = true;
    /// Where allowed links go when windowed (null: the system's handler). A
    /// headless run is a test or a tool and never opens one.
    std::shared_ptr<UrlOpener> urlOpener;
  };
  /// Throws std::invalid_argument for an ad mode other than fill, fail or slow.
  GameServices(Engine& engine, std::filesystem::path dataDir, Options options);
  ~GameServices();

  AdNetwork& ads() const { return *ads_; }
  NotificationService& notifications() const { return *notes_; }

 private:
  Engine& engine_;
  std::filesystem::path dataDir_;
  Options options_;
  AdNetwork* ads_ = nullptr;              // owned by the engine
  NotificationService* notes_ = nullptr;  // owned by the engine
};

}  // namespace zibbly
