#pragma once
#include <filesystem>
#include <iosfwd>
#include <memory>

#include "app/AppOptions.hpp"
#include "platform/input/SdlInputSource.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

class Engine;
class PrefStore;
class Renderer;

/// The application: runs the subcommands, or a session: finds the assets,
/// chooses the backends (Backends), opens the stores, builds the engine and
/// the scene, runs the headless or windowed frame loop (FrameLoop), and
/// prints the dump and the report (RunReport) at exit. run() returns the
/// process exit status.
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
  /// How the window's events reach the game: through the letterboxed viewport.
  SdlInputSource::Options windowInput(Renderer& draw) const;
  void printDump(Engine& engine);

  AppOptions opt_;
  std::ostream& out_;
  std::ostream& err_;
  std::shared_ptr<spdlog::logger> log_;
};

}  // namespace zibbly
