/*
 * Turns replay text into a checked list of lines, then feeds them to an engine one frame per call.
 * load reads the bytes and hands them to parse, which throws ReplayError at the first line that
 * breaks the format, so playback starts from a complete list. step then moves next_ forward
 * through that list and never back, so an InputReplayer plays its recording once. Lines without a
 * frame time are consumed on the way to the next frame and do not count as frames.
 */
#include "platform/app/InputReplayer.hpp"

#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "platform/engine/Engine.hpp"
#include "platform/input/NumberText.hpp"

namespace zibbly {

namespace {

// The words are views into `s`, so its text must outlive them. A run of spaces counts as one
// separator, and spaces at either end yield no empty word.
std::vector<std::string_view> splitSpaces(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

std::string inQuotes(std::string_view s) { return "'" + std::string(s) + "'"; }

}  // namespace

InputReplayer InputReplayer::load(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code ec;
  // With the error code passed, a missing path gives false instead of a filesystem exception, so
  // the caller sees a ReplayError.
  if (!std::filesystem::is_regular_file(file, ec))
    throw ReplayError(name + ": cannot read the replay file (not a regular file)");
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A failed open leaves the fail bit set without end of file and is caught here. An empty file
  // gets through and is refused by parse.
  if (!in && !in.eof()) throw ReplayError(name + ": cannot read the replay file");
  return parse(text.str(), name);
}

InputReplayer InputReplayer::parse(std::string_view text, std::string fileName) {
  InputReplayer r;
  std::size_t lineNo = 0;
  // Holds lineNo by reference, so a message names the line being read at the time of the throw.
  auto fail = [&](const std::string& msg) { return ReplayError(fileName + ":" + std::to_string(lineNo) + ": " + msg); };
  // The loop below would not run at all for empty text, and the header check sits inside it.
  if (text.empty()) {
    lineNo = 1;
    throw fail("empty file, expected the header 'zibbly-replay 1 seed=N'");
  }
  bool sawEnd = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    ++lineNo;
    // Every line the recorder writes ends in a newline; a last line without
    // one was cut off mid-write.
    if (end == std::string_view::npos) throw fail("the line is cut off (no end of line)");
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Carriage returns and tabs are refused too. The cast keeps bytes from 0x80 up from looking
    // negative, and so below 0x20, where char is signed.
    for (char c : line)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) throw fail("control character in line");
    const auto words = splitSpaces(line);

    if (lineNo == 1) {
      if (words.size() != 3 || words[0] != "zibbly-replay" || words[2].substr(0, 5) != "seed=")
        throw fail("expected the header 'zibbly-replay 1 seed=N'");
      if (words[1] != "1")
        throw fail("unsupported replay version " + inQuotes(words[1]) + " (this build reads version 1)");
      const auto seed = NumberText::toCount(words[2].substr(5));
      // The range is tested before the narrowing cast, which would turn 4294967296 into seed 0.
      if (!seed || *seed > std::numeric_limits<std::uint32_t>::max())
        throw fail("bad seed " + inQuotes(words[2].substr(5)));
      r.seed_ = static_cast<std::uint32_t>(*seed);
      continue;
    }
    if (sawEnd) throw fail("text after the 'end' line");
    if (words.empty()) throw fail("empty line");
    if (words[0] == "end") {
      if (words.size() != 2) throw fail("expected 'end FRAMES'");
      const auto n = NumberText::toCount(words[1]);
      // Lines starting with '-' are not in the count: two frame lines and one '-' line need 'end
      // 2'.
      if (!n || *n != r.frameCount_)
        throw fail("'end' says " + std::string(words[1]) + " frames, the file has " + std::to_string(r.frameCount_));
      sawEnd = true;
      continue;
    }

    Line out;
    if (words[0] != "-") {
      const auto dt = NumberText::toDouble(words[0]);
      if (!dt || *dt < 0.0) throw fail("bad frame time " + inQuotes(words[0]));
      out.dt = *dt;
    }
    std::size_t i = 1;
    // Reads the word at the shared cursor `i` and moves past it, so the order of calls is the
    // order of the fields.
    auto number = [&](const char* what) {
      if (i >= words.size()) throw fail(std::string("missing ") + what);
      const auto v = NumberText::toFloat(words[i]);
      if (!v) throw fail("bad " + std::string(what) + " " + inQuotes(words[i]));
      ++i;
      return *v;
    };
    // For "0.5 d 10 20 k+ left", `i` goes from 1 to 4 over the pointer event, then to 6 over the
    // key, which ends the line.
    while (i < words.size()) {
      const std::string_view tag = words[i++];
      if (tag == "s") {
        // step applies the size before the line's events, so a size further along would lose its
        // place. A second 's' is refused here as well.
        if (out.events.size() || out.screen) throw fail("'s' must come first, right after the frame time");
        if (!out.dt) throw fail("'s' in a line without a frame");
        const float w = number("screen width"), h = number("screen height");
        if (!(w > 0.0f) || !(h > 0.0f)) throw fail("the screen size must be positive");
        out.screen = Vec2(w, h);
      } else if (tag == "d" || tag == "u" || tag == "m") {
        // Separate declarators are evaluated left to right; calls to number() as function
        // arguments would have no fixed order and could swap x and y.
        const float x = number("pointer x"), y = number("pointer y");
        out.events.push_back(tag == "d"   ? InputEvent::pointerDown({x, y})
                             : tag == "u" ? InputEvent::pointerUp({x, y})
                                          : InputEvent::pointerMove({x, y}));
      } else if (tag == "k+" || tag == "k-") {
        if (i >= words.size()) throw fail("missing key name");
        const auto k = keyFromName(words[i]);
        if (!k) throw fail("unknown key " + inQuotes(words[i]));
        ++i;
        out.events.push_back(tag == "k+" ? InputEvent::keyDown(*k) : InputEvent::keyUp(*k));
      } else if (tag == "a") {
        const float x = number("acceleration x"), y = number("acceleration y"), z = number("acceleration z");
        out.events.push_back(InputEvent::acceleration({x, y, z}));
      } else {
        throw fail("unknown event " + inQuotes(tag));
      }
    }
    if (out.dt) ++r.frameCount_;
    r.lines_.push_back(std::move(out));
  }
  // A missing trailer is not an error: the frames read so far stay playable.
  r.complete_ = sawEnd;
  return r;
}

std::optional<Vec2> InputReplayer::initialScreenSize() const {
  // Looks no further than the first frame line: if that has no size, the answer is nullopt even
  // when a later frame has one.
  for (const Line& line : lines_)
    if (line.dt) return line.screen;
  return std::nullopt;
}

// For the lines "- k- left" and "0.5 m 1 2", one call feeds the key, begins a new input frame,
// feeds the move and returns 0.5. Input after the last frame is still fed before nullopt comes
// back.
std::optional<double> InputReplayer::step(Engine& engine) {
  while (next_ < lines_.size()) {
    const Line& line = lines_[next_++];
    if (line.screen) engine.setScreenSize(*line.screen);
    for (const InputEvent& e : line.events) e.applyTo(engine.input());
    if (line.dt) {
      ++played_;
      return line.dt;
    }
    // The recorded loop began a new input frame before the next pump.
    engine.input().beginFrame();
  }
  return std::nullopt;
}

}  // namespace zibbly
