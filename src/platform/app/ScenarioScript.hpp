#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vec.hpp"
#include "platform/input/Input.hpp"
#include "platform/input/InputEventLog.hpp"

namespace zibbly {

class Engine;

/// A mistake in a scenario file, found while reading it or while running it.
/// The message starts with "FILE:LINE: " (the application exits with status 2).
class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Drives the game from a scenario file: one command a line, blank lines and
/// `#` comments ignored (a comment runs from a `#` at the start of a line, or
/// after a space or tab, to the end of the line).
///
///     wait SECONDS   let SECONDS of real time pass, at 60 frames a second,
///                    rounded to the nearest frame
///     frames N       let N frames pass
///     click NAME     press at the centre of the named widget or object in this
///                    frame, through the normal input path; release in the next
///     call NAME      run the named button handler (no input involved)
///     tilt X         set the tilt to X g and keep it
///     hold X Y       hold the pointer at world point (X, Y); it follows that
///                    point through the main camera every frame. A hold while
///                    held moves the pointer without a new press.
///     release        let go of a held pointer
///     key NAME       tap a key: down in this frame, up in the next
///                    (escape, left, right, a, d, space, enter, p)
///     key NAME down  press a key and keep it held
///     key NAME up    let go of it
///     pad NAME [down|up]  the same for a gamepad button, by SDL's name
///                    (a, b, start, dpup, dpdown, dpleft, dpright)
///
/// Keys and buttons become the game's keys through the same mapping as the
/// window's (KeyMap): `pad b` is the back key, like `key escape`.
///     shot FILE      save a screenshot (FILE must end in .png)
///     quit           ask the game to quit; the script ends here
///
/// NAME is the rest of the line, trimmed, so names may contain spaces.
///
/// Timing: step() runs every command that is due in a frame, in order, until
/// it reaches a `wait` or `frames` of n > 0 frames; that frame is the first of
/// the n, so the next command runs n frames later (`call a`, `frames 3`,
/// `call b` runs a in frame 1 and b in frame 4). Two clicks in one frame give
/// two presses in that frame (the first is released before the second).
///
/// The whole file is checked when it is read: an unknown command, a wrong
/// number of arguments, a number that does not parse, a negative wait or an
/// unknown key or button is a ScenarioError naming the file and line. A click on a name that cannot be
/// found, a call of an unknown handler, or a hold with no main camera is one
/// when that command runs.
///
/// Suggested use by the application: the end of the script is a quit, unless
/// --frames is given, in which case the game runs on to that frame.
class ScenarioScript {
 public:
  /// Receives the file named by `shot`. Called from step(), before the frame
  /// that reached the command runs: save the picture after that frame is drawn.
  using ScreenshotWriter = std::function<void(const std::string& file)>;

  /// Reads and checks a script. `fileName` is used in error messages.
  static ScenarioScript parse(std::string_view text, std::string fileName);
  /// Reads and checks a script file (a regular file of at most 1 MiB).
  static ScenarioScript load(const std::filesystem::path& file);

  void setScreenshotWriter(ScreenshotWriter writer) { screenshot_ = std::move(writer); }

  /// Applies the commands due in this frame to engine.input() (and runs
  /// handlers, quits, shots). Call once per frame, after Input::beginFrame and
  /// before Engine::runFrame. Throws ScenarioError for the run-time mistakes above.
  void step(Engine& engine);
  /// Every command has run and nothing is left to release or wait for.
  bool finished() const;
  /// The script reached `quit`.
  bool quitReached() const { return quit_; }
  /// The input events the last step() fed (for recording a scripted session).
  const std::vector<InputEvent>& frameEvents() const { return log_.events(); }
  /// The file name used in messages.
  const std::string& fileName() const { return fileName_; }
  /// Whether the script has `shot` commands (so the app needs to draw).
  bool takesScreenshots() const {
    for (const Command& c : commands_)
      if (c.op == Op::Shot) return true;
    return false;
  }

 private:
  enum class Op { Wait, Click, Call, Tilt, Hold, Release, Key, Shot, Quit };
  enum class KeyMove { Tap, Down, Up };
  struct Command {
    Op op = Op::Quit;
    int line = 0;
    std::uint64_t frames = 0;               // Wait
    std::string name;                       // Click, Call, Shot
    Vec2 point{};                           // Hold (world), Tilt (x)
    zibbly::Key key = zibbly::Key::Escape;  // Key
    KeyMove keyMove = KeyMove::Tap;         // Key
  };

  ScenarioError errorAt(int line, const std::string& message) const;
  void releaseClick(Input& input);
  void run(Engine& engine, const Command& c);

  std::string fileName_;
  std::vector<Command> commands_;
  ScreenshotWriter screenshot_;
  InputEventLog log_;
  std::size_t next_ = 0;    // next command to run
  std::uint64_t skip_ = 0;  // frames still to let pass before running it
  bool quit_ = false;
  bool clickHeld_ = false;  // a click's press waits for its release
  Vec2 clickPoint_{};
  bool holding_ = false;
  Vec2 holdWorld_{};
  std::vector<zibbly::Key> tapped_;  // keys to release in the next frame
};

}  // namespace zibbly
