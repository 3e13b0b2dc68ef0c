/*
 * Turns the arguments into AppOptions with CLI11, which binds each option to its field and runs
 * the checks on the text before converting it. --frames and --seed pass through local variables
 * instead, so their optional fields are filled only when the option was given. Help, version and
 * usage errors leave the parser as exceptions and become exit statuses here. The subcommands write
 * to fields of the same AppOptions and are turned into a command once parsing has succeeded.
 */
#include "app/CommandLine.hpp"

#include <charconv>
#include <limits>
#include <ostream>
#include <string>

#include <CLI/CLI.hpp>

#include "app/EscapingLogSink.hpp"
#include "shared/DailyDate.hpp"

namespace zibbly {

namespace {

/// Checks that an option's text is a decimal whole number from `lo` to `hi`
/// before CLI11 converts it: CLI11 itself takes a number too large for its
/// type without a word.
template <typename T>
CLI::Validator wholeNumber(T lo, T hi) {
  const std::string range = std::to_string(lo) + " to " + std::to_string(hi);
  return CLI::Validator(
      [lo, hi, range](std::string& text) -> std::string {
        T v{};
        const char* last = text.data() + text.size();
        const auto [end, ec] = std::from_chars(text.data(), last, v);
        // Both ways of being out of range give one message: too large for T, or parsed whole but
        // outside the bounds. For 90 to 8000, "80" is refused here, while "800x" stops at the x
        // and falls to the next test.
        if (ec == std::errc::result_out_of_range || (ec == std::errc{} && end == last && (v < lo || v > hi)))
          return "Value " + text + " not in range " + range;
        // Catches text with no leading digits, the empty string included, and anything left after
        // the number, as in "1.5".
        if (ec != std::errc{} || end != last) return "Value " + text + " is not a whole number";
        return {};
      },
      "INT in " + range);
}

/// Refuses a value that looks like an option: `--data-dir --frames=x` is a
/// forgotten value, not a folder to create named "--frames=x". A file that
/// really starts with '-' is still reached as ./-name.
CLI::Validator notAnOption() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // The empty test must come first, as it guards the look at the first character; an empty
        // value passes this check.
        if (text.empty() || text[0] != '-') return {};
        return "\"" + text + "\" looks like an option, not a value (for a file of that name, write ./" + text + ")";
      },
      "");
}

}  // namespace

int parseCommandLine(int argc, char** argv, AppOptions& o, std::ostream& out, std::ostream& err) {
  CLI::App app{"Zibbly: bounce up from platform to platform."};
  app.set_help_all_flag("--help-all");
  app.set_version_flag("--version", std::string("zibbly ") + ZIBBLY_VERSION, "print the game's version");
  app.add_flag("--headless", o.headless, "no window, no sound; fixed 1/60 s frames");
  // CLI11 keeps references to frames and seed, so both must live until parse returns. -1 is a
  // value their checks refuse, so it can only mean that the option was not given.
  long frames = -1;
  app.add_option("--frames", frames, "stop after N frames")->check(wholeNumber(0L, std::numeric_limits<long>::max()));
  long long seed = -1;
  app.add_option("--seed", seed, "seed the random draws")->check(wholeNumber(0LL, 4294967295LL));
  app.add_option("--data-dir", o.dataDir, "where the save store and the scheduled reminders live")
      ->check(notAnOption());
  app.add_option("--prefs", o.prefsPath, "the preference store file, or :memory:")->check(notAnOption());
  app.add_option("--script", o.script, "drive the game from a scenario file")->check(notAnOption());
  app.add_flag("--autopilot", o.autopilot, "a built-in player steers toward the next platform");
  app.add_option("--screenshot", o.screenshot, "write a PNG of the last frame")->check(notAnOption());
  app.add_flag("--report", o.report, "print a JSON summary at exit");
  app.add_flag("--dump", o.dump, "print the scene's objects at exit");
  app.add_option("--record", o.record, "record the inputs of this session")->check(notAnOption());
  app.add_option("--replay", o.replay, "play a recorded session back")->check(notAnOption());
  // Only tests the date; the text itself is stored and parsed again later. GameApp::startDaily
  // dereferences that second result untested, so a bad date has to stop here.
  const CLI::Validator date(
      [](std::string& text) -> std::string {
        return daily::parseDate(text) ? std::string() : "\"" + escapeControl(text) + "\" is not a date YYYY-MM-DD";
      },
      "YYYY-MM-DD");
  auto* daily = app.add_option("--daily", o.daily, "that date's daily climb (YYYY-MM-DD, UTC)")->check(date);
  // Without --daily this is a usage error: GameApp takes up a ghost only when a date is set.
  app.add_option("--ghost", o.ghost, "climb the --daily course beside the ghost in this file")
      ->check(notAnOption())
      ->needs(daily);
  // If --ghost is given too, the file's text replaces this code in startDaily.
  app.add_option("--ghost-code", o.ghostCode, "the same, the ghost given as its code")->needs(daily);
  app.add_option("--save-ghost", o.saveGhost, "at the end, write the --daily date's best ghost to this file")
      ->check(notAnOption())
      ->needs(daily);
  app.add_option("--today", o.today, "take this date (YYYY-MM-DD) for today: the menu's daily climb, the streak")
      ->check(date);
  // GameApp passes the word to spdlog's from_str, which turns an unknown name into off, so a
  // misspelt level would silence the log.
  app.add_option("--log-level", o.logLevel, "trace, debug, info, warn, error, off")
      ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "critical", "off"}));
  app.add_option("--ads", o.ads, "how ad loads behave: fill, fail or slow")
      ->check(CLI::IsMember({"fill", "fail", "slow"}));
  app.add_flag("--software", o.softwareRenderer, "draw with the software renderer");
  app.add_option("--width", o.windowWidth, "window (or headless picture) width in pixels")
      ->check(wholeNumber(90, 8000));
  app.add_option("--height", o.windowHeight, "window (or headless picture) height in pixels")
      ->check(wholeNumber(160, 8000));

  auto* prefs = app.add_subcommand(
      "prefs", "read and edit the preference store: list | get KEY | set KEY VALUE | delete KEY | reset");
  prefs->add_option("args", o.commandArgs, "the operation and its arguments")->required();
  // Bound to the same field as the main --prefs, so the option works before or after the word
  // prefs; --data-dir likewise.
  prefs->add_option("--prefs", o.prefsPath, "the preference store file")->check(notAnOption());
  prefs->add_option("--data-dir", o.dataDir, "the data directory")->check(notAnOption());
  prefs->add_flag("--force", o.force, "let `set` write a key the game does not keep");
  prefs->add_flag("--raw", o.raw, "print keys and values as stored, control characters and all");
  auto* notes = app.add_subcommand("notifications", "list the scheduled reminders");
  notes->add_option("--data-dir", o.dataDir, "the data directory")->check(notAnOption());
  notes->add_flag("--raw", o.raw, "print the reminders' texts as stored, control characters and all");
  // No subcommand is fine too: o.command then stays as the caller set it.
  app.require_subcommand(0, 1);

  // The help and version exceptions derive from ParseError, so their handlers must stay ahead of
  // its own, or --help would end with status 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    out << app.help();
    return 0;
  } catch (const CLI::CallForAllHelp& e) {
    out << app.help("", CLI::AppFormatMode::All);
    return 0;
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    // CLI11 quotes the words it refuses: escaped, like every log line.
    err << "zibbly: " << escapeControl(e.what()) << "\n"
        << "Try 'zibbly --help'.\n";
    return 2;
  }
  // Zero counts as given: with --frames 0 the frame loop finishes before its first frame.
  if (frames >= 0) o.frames = frames;
  // The check held seed to 0 to 4294967295, just what 32 unsigned bits hold, so the cast loses
  // nothing.
  if (seed >= 0) o.seed = static_cast<std::uint32_t>(seed);
  if (prefs->parsed()) o.command = AppOptions::Command::Prefs;
  if (notes->parsed()) o.command = AppOptions::Command::Notifications;
  return -1;
}

}  // namespace zibbly
