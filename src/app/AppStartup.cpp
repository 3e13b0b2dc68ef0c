/*
 * Plans where a session keeps its preferences and reminders, opens the preference store, runs the
 * `prefs` subcommand and checks that a window can be shown. The plan comes first and opens no
 * store itself; the opening step then acts on its store path and wraps whatever it gets in a guard
 * built from the key table. The subcommand shares that table but opens its file separately, and
 * reports failure by exit status where the game would play on from memory. Nothing is remembered
 * between calls except SDL's video subsystem, left started when a display is found.
 */
#include "app/AppStartup.hpp"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include <cstring>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "app/EscapingLogSink.hpp"
#include "platform/prefs/GuardedPrefStore.hpp"
#include "platform/prefs/MemoryPrefStore.hpp"
#include "platform/prefs/PrefStoreFile.hpp"
#include "platform/prefs/PrefsCommand.hpp"
#include "shared/Difficulty.hpp"
#include "shared/PrefKeys.hpp"

namespace zibbly {

namespace fs = std::filesystem;

KnownPrefKeys gamePrefKeys() {
  namespace k = prefkeys;
  KnownPrefKeys keys;
  for (const char* name :
       {k::kCoins, k::kSelectedCharacter, k::kControlMode, k::kMusicOn, k::kEffectsOn, k::kDifficulty})
    keys.push_back({name, PrefType::Int, {}});
  for (const DifficultyRow& row : kDifficulties) {
    keys.push_back({row.bestScoreKey, PrefType::Int, {}});
    keys.push_back({row.bestHeightKey, PrefType::Int, {}});
  }
  for (const char* name :
       {k::kStartRunOnLoad, k::kReloadActionUsed, k::kButtonPressed, k::kTiltHintsDue, k::kButtonHintsDue})
    keys.push_back({name, PrefType::Int, {}});
  // The slot number indexes kUnlock directly, so the array must reach index 9; slots 0 and 1 get
  // no key here.
  for (int slot = 2; slot <= 9; ++slot) keys.push_back({k::kUnlock[slot], PrefType::Int, {}});
  for (const char* name : {k::kTiltSensitivity, k::kTiltLevel, k::kDailyStreak, k::kRunsPlayed, k::kCoinsEarned})
    keys.push_back({name, PrefType::Int, {}});
  for (const char* name : {k::kDailyBests, k::kDailyLast}) keys.push_back({name, PrefType::String, {}});
  for (const char* name : k::kGhost) keys.push_back({name, PrefType::String, {}});
  // The sides the side choice stores.
  keys.push_back({k::kAllegiance, PrefType::String, {k::kSideOstrel, k::kSideBrindak, k::kSideNone}});
  return keys;
}

StoragePlan planStorage(const AppOptions& o, bool headless, const std::function<fs::path()>& dataDir) {
  StoragePlan plan;
  const bool memory = o.prefsPath == ":memory:";
  // Reminders and store are decided separately. Headless with a --prefs path but no data folder
  // keeps reminders in memory, yet still gets that path as its store file, and dataDir is never
  // called.
  plan.remindersInMemory = memory || (headless && o.dataDir.empty());
  // Asked at most once: finding the folder creates it.
  std::optional<fs::path> found;
  auto folder = [&]() -> const fs::path& {
    if (!found) found = dataDir();
    return *found;
  };
  if (!plan.remindersInMemory) plan.dataDir = folder();
  // Returning with storeFile unset is what tells openGameStore to use memory.
  if (memory || (headless && o.dataDir.empty() && o.prefsPath.empty())) return plan;
  plan.storeFile = o.prefsPath.empty() ? folder() / "prefs.sqlite" : fs::path(o.prefsPath);
  return plan;
}

std::unique_ptr<PrefStore> openGameStore(const StoragePlan& plan, const std::shared_ptr<spdlog::logger>& log) {
  std::unique_ptr<PrefStore> store;
  if (!plan.storeFile) {
    store = std::make_unique<MemoryPrefStore>();
  } else {
    try {
      store = openPrefStoreFile(*plan.storeFile, log);
    } catch (const PrefStoreError& e) {
      // Only a store held by another process stops the start; the other PrefStoreError kinds fall
      // through to the in-memory store below.
      if (e.kind() == PrefStoreError::Kind::InUse)
        throw std::runtime_error("the game is already running with this data folder: " + std::string(e.what()));
      // The game never refuses to start over its save file: play on without one.
      log->error("no preference store ({}); this session's settings and progress will not be kept", e.what());
      store = std::make_unique<MemoryPrefStore>(/*readOnly=*/true);
    }
  }
  // The logger is dereferenced on every path that gets here, so it must not be null even for a
  // memory store.
  return std::make_unique<GuardedPrefStore>(std::move(store), gamePrefKeys(), *log);
}

namespace {

int runPrefsToolTo(const AppOptions& o, const fs::path& file, std::ostream& out, std::ostream& err) {
  const PrefsCommandOptions command{gamePrefKeys(), o.force, o.raw};
  if (o.prefsPath == ":memory:") {
    MemoryPrefStore memory;
    return runPrefsCommand(o.commandArgs, memory, out, err, command);
  }
  const bool writes = prefsCommandWrites(o.commandArgs);
  // The emptiness test must come first, since it protects the [0].
  const bool create = !o.commandArgs.empty() && o.commandArgs[0] == "set";

  std::unique_ptr<PrefStore> store;
  try {
    store = openPrefStoreFileForCommand(file, writes, create);
  } catch (const PrefStoreError& e) {
    switch (e.kind()) {
      case PrefStoreError::Kind::Missing: {
        // Nothing there, and nothing to create: the command runs on nothing.
        MemoryPrefStore empty;
        return runPrefsCommand(o.commandArgs, empty, out, err, command);
      }
      case PrefStoreError::Kind::InUse:
        err << "zibbly prefs: the game is running with " << file.string()
            << (e.holder() > 0 ? " (pid " + std::to_string(e.holder()) + ")" : std::string())
            << "; quit it first, or it would write over the change\n";
        return 1;
      default: err << "zibbly prefs: " << e.what() << "\n"; return 1;
    }
  }
  // Checked before the command runs, so a refused change prints no result as if it had worked.
  if (writes && store->readOnly()) {
    err << "zibbly prefs: " << file.string() << " cannot be written; nothing was changed\n";
    return 1;
  }
  const int status = runPrefsCommand(o.commandArgs, *store, out, err, command);
  store->save();
  // Keys still unsaved after save() turn a success into exit 1; a command that already failed
  // keeps its own status.
  if (status == 0 && !store->unsavedKeys().empty()) {
    err << "zibbly prefs: the change could not be written to " << file.string() << "\n";
    return 1;
  }
  return status;
}

}  // namespace

int runPrefsTool(const AppOptions& o, const fs::path& file, std::ostream& out, std::ostream& err) {
  // The messages quote keys and values read from the store and the command
  // line: escaped line by line, like the log's.
  std::ostringstream messages;
  // Messages are held back until the command ends, then escaped; normal output goes straight to
  // `out`, where only the command's own handling applies.
  const int status = runPrefsToolTo(o, file, out, messages);
  std::istringstream lines(messages.str());
  for (std::string line; std::getline(lines, line);) err << escapeControl(line) << '\n';
  return status;
}

std::optional<std::string> missingDisplay() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("cannot start video: ") + SDL_GetError();
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string chosen = driver ? driver : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // With SDL_VIDEODRIVER unset, a chosen "dummy" counts as no display; with it set to "Dummy" the
  // same driver is accepted, as case is ignored.
  if ((chosen == "offscreen" || chosen == "dummy") && !(asked && SDL_strcasecmp(asked, chosen.c_str()) == 0)) {
    // Balances the init above, so a refusal leaves no video reference behind.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return "there is no display to open a window on";
  }
  return std::nullopt;
}

}  // namespace zibbly
