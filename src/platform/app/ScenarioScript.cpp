/*
 * Reads a text script of commands, one per line, and plays it into a running engine, one step per
 * frame. parse checks words, numbers and the pairing of hold and release before anything runs,
 * while names of objects and handlers are looked up when their command runs; both report failures
 * as ScenarioError with file and line. step first undoes the clicks and taps of the frame before,
 * then moves a held pointer, then runs commands until a wait or quit. Input events go through
 * log_, which is emptied at the start of each step.
 */
#include "platform/app/ScenarioScript.hpp"

#include <cctype>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/engine/Camera.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/input/KeyMap.hpp"
#include "platform/input/NumberText.hpp"

namespace zibbly {

namespace {

// Longer waits are typing mistakes; the cap also keeps seconds * 60 exact in an integer.
constexpr std::uint64_t kMaxFrames = 1'000'000'000'000ULL;
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

// Space and tab are the blanks a line can hold, since parse refuses the other control characters.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Returns views into `s`, with runs of blanks taken as one separator.
std::vector<std::string_view> splitWords(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isBlank(s[i])) ++i;
    std::size_t j = i;
    while (j < s.size() && !isBlank(s[j])) ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// A '#' starts a comment at the start of a line or after a blank, so that
// "wait 1  # settle" works and a name like "Level#2" stays whole.
std::string_view stripComment(std::string_view line) {
  // There is no quoting, so "click Door #2" becomes "click Door ".
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || isBlank(line[i - 1]))) return line.substr(0, i);
  return line;
}

bool endsWithPng(std::string_view s) {
  // At least one character must stand before the extension: ".png" alone is refused, "a.PNG" is
  // accepted.
  if (s.size() < 5) return false;
  std::string tail(s.substr(s.size() - 4));
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".png";
}

std::string inQuotes(std::string_view s) { return "'" + std::string(s) + "'"; }

}  // namespace

// Builds the error without throwing it; the callers throw.
ScenarioError ScenarioScript::errorAt(int line, const std::string& message) const {
  return ScenarioError(fileName_ + ":" + std::to_string(line) + ": " + message);
}

ScenarioScript ScenarioScript::load(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    throw ScenarioError(name + ": cannot read the scenario file (not a regular file)");
  // Exactly 1048576 bytes still pass. If the size cannot be read, file_size returns the largest
  // possible value, so that file is refused here too.
  if (std::filesystem::file_size(file, ec) > kMaxFileBytes)
    throw ScenarioError(name + ": the scenario file is larger than 1 MiB");
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) throw ScenarioError(name + ": cannot read the scenario file");
  return parse(text.str(), name);
}

ScenarioScript ScenarioScript::parse(std::string_view text, std::string fileName) {
  ScenarioScript script;
  script.fileName_ = std::move(fileName);
  // Left in place, the mark would become part of the first command word.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark from some editors

  bool holding = false;  // the pointer state as the commands leave it, to catch misuse early
  int lineNo = 0;
  std::size_t pos = 0;
  // With `<=` the last line needs no newline. Text that ends in one gives a final empty line,
  // which is skipped, and empty text gives a script without commands.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // Must come before the control character check, which would otherwise refuse files with CRLF
    // line ends.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    for (char c : raw)
      if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
        throw script.errorAt(lineNo, "control character in line");
    const std::string_view line = trim(stripComment(raw));
    if (line.empty()) continue;

    std::size_t wordEnd = 0;
    while (wordEnd < line.size() && !isBlank(line[wordEnd])) ++wordEnd;
    const std::string_view word = line.substr(0, wordEnd);
    // The remainder is kept whole beside the split `args`, because names may contain blanks:
    // "click Play Again" looks for "Play Again".
    const std::string_view rest = trim(line.substr(wordEnd));
    const std::vector<std::string_view> args = splitWords(rest);

    auto fail = [&](const std::string& msg) { return script.errorAt(lineNo, msg); };
    // Returns quietly when the count fits and throws otherwise; `what` describes the expected
    // arguments in the message.
    auto expectArgs = [&](std::size_t n, const char* what) {
      if (args.size() == n) return;
      if (n == 0) throw fail(inQuotes(word) + " takes no arguments");
      throw fail(inQuotes(word) + " takes " + std::to_string(n) + (n == 1 ? " argument (" : " arguments (") + what +
                 "), got " + std::to_string(args.size()));
    };
    auto real = [&](std::string_view token) {
      auto v = NumberText::toFloat(token);
      if (!v) throw fail(inQuotes(word) + ": " + inQuotes(token) + " is not a number");
      return *v;
    };

    Command c;
    c.line = lineNo;
    if (word == "wait" || word == "frames") {
      c.op = Op::Wait;
      const bool seconds = word == "wait";
      expectArgs(1, seconds ? "seconds" : "a frame count");
      if (seconds) {
        auto s = NumberText::toDouble(args[0]);
        if (!s) throw fail("'wait': " + inQuotes(args[0]) + " is not a number");
        if (*s < 0.0) throw fail("'wait' must not be negative");
        // Tested before rounding, because llround has no defined result for a value outside its
        // range.
        if (*s * 60.0 > static_cast<double>(kMaxFrames)) throw fail("'wait' is too long");
        // Rounds to the nearest frame: 0.5 s is 30 frames, 0.01 s is 0.6 and becomes 1, and 0.008
        // s is 0.48 and becomes 0.
        c.frames = static_cast<std::uint64_t>(std::llround(*s * 60.0));
      } else {
        auto n = NumberText::toCount(args[0]);
        if (!n) {
          // The second reading serves to choose the message; the command is refused either way.
          auto v = NumberText::toDouble(args[0]);
          if (v && *v < 0.0) throw fail("'frames' must not be negative");
          throw fail("'frames': " + inQuotes(args[0]) + " is not a whole number");
        }
        if (*n > kMaxFrames) throw fail("'frames' is too long");
        c.frames = *n;
      }
    } else if (word == "click" || word == "call" || word == "shot") {
      c.op = word == "click" ? Op::Click : word == "call" ? Op::Call : Op::Shot;
      if (rest.empty()) throw fail(inQuotes(word) + (c.op == Op::Shot ? " needs a file name" : " needs a name"));
      c.name = std::string(rest);
      if (c.op == Op::Shot && !endsWithPng(rest))
        throw fail("'shot' needs a file ending in .png, got " + inQuotes(rest));
      // The click's own pointer up, fed a step later, would also lift the held pointer.
      if (c.op == Op::Click && holding) throw fail("'click' while the pointer is held (add 'release' first)");
    } else if (word == "tilt") {
      c.op = Op::Tilt;
      expectArgs(1, "g");
      c.point = {real(args[0]), 0.0f};
    } else if (word == "hold") {
      c.op = Op::Hold;
      expectArgs(2, "world x and y");
      c.point = {real(args[0]), real(args[1])};
      // A second 'hold' without a release is allowed and drags the pointer to the new point.
      holding = true;
    } else if (word == "release") {
      c.op = Op::Release;
      expectArgs(0, "");
      if (!holding) throw fail("'release' without a 'hold' before it");
      holding = false;
    } else if (word == "key" || word == "pad") {
      c.op = Op::Key;
      const bool pad = word == "pad";
      if (args.empty() || args.size() > 2)
        throw fail(inQuotes(word) + (pad ? " takes a button name" : " takes a key name") +
                   ", then 'down' or 'up' or nothing");
      // Through the same mapping as the window's keys and buttons.
      std::optional<zibbly::Key> k;
      if (pad) {
        if (auto b = keymap::padButtonNamed(args[0])) k = keymap::fromPadButton(*b);
      } else if (auto code = keymap::scancodeNamed(args[0])) {
        k = keymap::fromScancode(*code);
      }
      if (!k)
        throw fail(std::string(pad ? "unknown gamepad button " : "unknown key ") + inQuotes(args[0]) +
                   " (expected one of " + std::string(pad ? keymap::padButtonNames() : keymap::keyNames()) + ")");
      c.key = *k;
      if (args.size() == 2) {
        if (args[1] != "down" && args[1] != "up")
          throw fail(inQuotes(word) + ": " + inQuotes(args[1]) + " is neither 'down' nor 'up'");
        c.keyMove = args[1] == "down" ? KeyMove::Down : KeyMove::Up;
      }
    } else if (word == "quit") {
      // Parsing goes on after this, so mistakes in later lines are still reported although those
      // lines will not run.
      c.op = Op::Quit;
      expectArgs(0, "");
    } else {
      throw fail("unknown command " + inQuotes(word));
    }
    script.commands_.push_back(std::move(c));
  }
  return script;
}

bool ScenarioScript::finished() const {
  if (quit_) return true;
  // Running out of commands is not enough: wait frames may remain, and a click or tap still needs
  // the next step to let it go. A pointer left held does not keep the script going.
  return next_ >= commands_.size() && skip_ == 0 && !clickHeld_ && tapped_.empty();
}

// Does nothing when no click is down, so it can be called before any new press. The release goes
// to the point that was pressed, even if the object has moved since.
void ScenarioScript::releaseClick(Input& input) {
  if (!clickHeld_) return;
  log_.feed(input, InputEvent::pointerUp(clickPoint_));
  clickHeld_ = false;
}

void ScenarioScript::step(Engine& engine) {
  log_.clear();
  Input& input = engine.input();
  if (quit_) return;

  // What last frame's commands left to undo or follow.
  releaseClick(input);
  // A tapped key is thus down for one frame and comes up at the start of the next, also during a
  // wait.
  for (zibbly::Key k : tapped_) log_.feed(input, InputEvent::keyUp(k));
  tapped_.clear();
  // The held point is in world coordinates, so it is projected again in each step to stay on the
  // same spot while the camera moves.
  if (holding_)
    if (Camera* cam = engine.mainCamera())
      log_.feed(input, InputEvent::pointerMove(cam->worldToScreen(Vec3(holdWorld_)).xy()));

  if (skip_ > 0) {
    --skip_;
    return;
  }
  // Commands with no wait between them run in the same frame.
  while (next_ < commands_.size() && !quit_) {
    const Command& c = commands_[next_++];
    if (c.op == Op::Wait) {
      // A zero wait must leave before the subtraction below; the commands on both sides of it
      // share a frame.
      if (c.frames == 0) continue;
      // For "wait 3" this step sets 2, the next two steps count down to 0, and the following
      // command runs in the step after those.
      skip_ = c.frames - 1;  // this frame is the first that passes
      return;
    }
    run(engine, c);
  }
}

void ScenarioScript::run(Engine& engine, const Command& c) {
  Input& input = engine.input();
  switch (c.op) {
    case Op::Wait: break;
    case Op::Click: {
      const auto at = engine.locate(c.name);
      if (!at) throw errorAt(c.line, "cannot find " + inQuotes(c.name) + " to click");
      // With two clicks in one frame, the first is lifted before the second goes down.
      releaseClick(input);
      log_.feed(input, InputEvent::pointerDown(*at));
      clickHeld_ = true;
      clickPoint_ = *at;
      break;
    }
    case Op::Call:
      if (!engine.callHandler(c.name)) throw errorAt(c.line, "no handler named " + inQuotes(c.name));
      break;
    case Op::Tilt: log_.feed(input, InputEvent::acceleration({c.point.x, 0.0f, 0.0f})); break;
    case Op::Hold: {
      Camera* cam = engine.mainCamera();
      if (!cam) throw errorAt(c.line, "'hold' needs a main camera to place the pointer");
      const Vec2 at = cam->worldToScreen(Vec3(c.point)).xy();
      releaseClick(input);
      // "hold 1 2" followed by "hold 3 4" gives a pointer down and then a move, with no release
      // between.
      log_.feed(input, holding_ ? InputEvent::pointerMove(at) : InputEvent::pointerDown(at));
      holding_ = true;
      holdWorld_ = c.point;
      break;
    }
    case Op::Release:
      // Lets go where the input has the pointer now, so this needs no camera.
      log_.feed(input, InputEvent::pointerUp(input.pointerScreen()));
      holding_ = false;
      break;
    case Op::Key:
      if (c.keyMove == KeyMove::Up) {
        log_.feed(input, InputEvent::keyUp(c.key));
        break;
      }
      log_.feed(input, InputEvent::keyDown(c.key));
      // 'down' is not put on this list, so that key stays held until the script sends its 'up'.
      if (c.keyMove == KeyMove::Tap) tapped_.push_back(c.key);
      break;
    case Op::Shot:
      // The writer is optional, so its absence shows up when the command runs, not when the script
      // is parsed.
      if (!screenshot_) throw errorAt(c.line, "'shot' has no screenshot writer in this run");
      screenshot_(c.name);
      break;
    case Op::Quit:
      engine.quit();
      // Ends the command loop in step, and later steps return before feeding any input.
      quit_ = true;
      break;
  }
}

}  // namespace zibbly
