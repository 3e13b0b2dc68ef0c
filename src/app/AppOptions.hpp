#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zibbly {

/// Everything the command line can ask of the game.
struct AppOptions {
  bool headless = false;
  std::optional<long> frames;
  std::optional<std::uint32_t> seed;
  std::string dataDir;    // empty: the user's XDG data directory
  std::string prefsPath;  // empty: <dataDir>/prefs.sqlite; ":memory:" keeps everything off the disk
  std::string script;
  bool autopilot = false;
  std::string screenshot;
  bool report = false;
  bool dump = false;
  std::string record;
  std::string replay;
  std::string daily;      // YYYY-MM-DD: that date's daily climb
  std::string ghost;      // a ghost file to climb beside (with daily)
  std::string ghostCode;  // the same as text (the page's ?ghost=)
  std::string saveGhost;  // where to write the date's best ghost at the end
  std::string today;      // YYYY-MM-DD: the date the game takes for today (tests)
  std::string logLevel = "info";
  std::string ads = "fill";
  bool softwareRenderer = false;
  int windowWidth = 540;
  int windowHeight = 960;

  // Subcommands.
  enum class Command { Play, Prefs, Notifications } command = Command::Play;
  std::vector<std::string> commandArgs;
  bool force = false;  // `prefs set` of a key the game does not keep
  bool raw = false;    // `prefs list|get` and `notifications` print stored text with its control characters
};

}  // namespace zibbly
