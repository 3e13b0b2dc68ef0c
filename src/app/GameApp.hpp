#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/AppOptions.hpp"
#include "platform/app/SdlInputSource.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

class DailySession;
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
  struct Session;
  /// How the window's events reach the game: through the letterboxed viewport.
  SdlInputSource::Options windowInput(Renderer& draw) const;
  /// Where a page finds the game's buttons and objects (window points).
  static std::function<std::optional<Vec2>(const std::string&)> pageLocator(Engine& engine, Renderer& draw);
  /// Where the game stands in the page, for the page's tests.
  static void publishScreen(Engine& engine, Renderer& draw);
  /// The run's figures for the page (those of --report): after the first
  /// frame, then every tenth.
  static void publishStatus(Session& s);
  /// Arms --daily's climb, with the friend's ghost of --ghost or --ghost-code.
  void startDaily(DailySession& daily);
  /// The text of a ghost file, or (with `why` set) none.
  static std::string readGhostFile(const std::string& path, std::string& why);
  /// Writes the daily climb's best ghost to `path`; false, said on `err`, without one.
  static bool saveGhost(Engine& engine, const std::string& path, std::ostream& err);
  static void printDump(std::ostream& out, Engine& engine);

  AppOptions opt_;
  std::ostream& out_;
  std::ostream& err_;
  std::shared_ptr<spdlog::logger> log_;
};

}  // namespace zibbly
