#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/AppOptions.hpp"
#include "platform/prefs/KnownPrefKeys.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

class PrefStore;

/// Every key the game keeps, with its type (for `prefs set` and the store's guard).
KnownPrefKeys gamePrefKeys();

/// Where a game keeps its store and its reminders.
struct StoragePlan {
  std::optional<std::filesystem::path> storeFile;  ///< nullopt: the store lives in memory
  bool remindersInMemory = false;
  std::filesystem::path dataDir;  ///< the reminders' folder; empty when they live in memory
};

/// A headless run is a test, a bot or a tool: without --data-dir or --prefs
/// it never touches the player's own save or schedules a real reminder.
/// `:memory:` keeps both off the disk in any run. `dataDir` gives the
/// player's data folder and is asked only when a plan needs it (finding it
/// creates it).
StoragePlan planStorage(const AppOptions& options, bool headless,
                        const std::function<std::filesystem::path()>& dataDir);

/// The store the game plays with, behind the game's key guard. A store on
/// disk that cannot be had at all gives an in-memory one that says it is
/// read-only (the game plays on; the log says why).
/// @throws std::runtime_error when another game holds the store: one running
/// game per store, or each would write totals over the other's.
std::unique_ptr<PrefStore> openGameStore(const StoragePlan& plan, const std::shared_ptr<spdlog::logger>& log);

/// `zibbly prefs ...` on the store at `file` (or in memory for ":memory:").
/// Never moves a file aside or creates one that `set` was not asked for;
/// refuses (exit 1) a store a running game holds, a read-only store for a
/// change, and a path that holds no store.
int runPrefsTool(const AppOptions& options, const std::filesystem::path& file, std::ostream& out, std::ostream& err);

/// Why a window cannot be shown, or nothing. With no display SDL falls back
/// to a driver that draws nowhere, and the game would play unseen; a driver
/// asked for by name (SDL_VIDEODRIVER) is taken at its word. With a display,
/// SDL's video is left started, so that the window opens on the same
/// connection rather than a second one: the caller ends it with
/// SDL_QuitSubSystem(SDL_INIT_VIDEO) once the window holds video itself.
std::optional<std::string> missingDisplay();

}  // namespace zibbly
