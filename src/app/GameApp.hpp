#pragma once
#include <filesystem>
#include <iosfwd>
#include <memory>

#include "app/AppOptions.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

class Engine;
class PrefStore;

/// The application: opens the stores, builds the engine with the backends
/// the options ask for, runs the headless or windowed loop, and prints the
/// report and the dump at exit. Returns the process exit status.
class GameApp {
 public:
  GameApp(AppOptions options, std::ostream& out, std::ostream& err);
  ~GameApp();
  int run();

  /// The data directory in use (the --data-dir, or the user's XDG data directory).
  std::filesystem::path dataDir() const;

 private:
  int runPlay();
  int runPrefs();
  int runNotifications();
  std::unique_ptr<PrefStore> openPrefs();
  std::unique_ptr<PrefStore> openGamePrefs();
  void printReport(Engine& engine, long frames);
  void printDump(Engine& engine);

  AppOptions opt_;
  std::ostream& out_;
  std::ostream& err_;
  std::shared_ptr<spdlog::logger> log_;
};

}  // namespace zibbly
