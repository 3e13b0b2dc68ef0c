/*
 * Writes a session's input to a text file as it happens: a header with the seed, a line per frame
 * with its duration and events, and a closing line with the frame count. Lines go through
 * writeLine, which remembers the first failure and drops what follows; the constructor and finish
 * turn that failure into an exception.
 */
#include "platform/app/InputRecorder.hpp"

#include <cmath>
#include <stdexcept>

#include "platform/engine/Engine.hpp"
#include "platform/input/NumberText.hpp"

namespace zibbly {

namespace {

// Each event starts with a space and a tag, so events can follow one another on a line in the
// order they came.
void appendEvent(std::string& line, const InputEvent& e) {
  auto point = [&](const char* tag) {
    line += ' ';
    line += tag;
    line += ' ' + NumberText::exact(e.value.x) + ' ' + NumberText::exact(e.value.y);
  };
  switch (e.type) {
    case InputEvent::Type::PointerDown: point("d"); break;
    case InputEvent::Type::PointerUp: point("u"); break;
    case InputEvent::Type::PointerMove: point("m"); break;
    case InputEvent::Type::KeyDown: line += " k+ " + std::string(keyName(e.key)); break;
    case InputEvent::Type::KeyUp: line += " k- " + std::string(keyName(e.key)); break;
    case InputEvent::Type::Acceleration:
      line += " a " + NumberText::exact(e.value.x) + ' ' + NumberText::exact(e.value.y) + ' ' +
              NumberText::exact(e.value.z);
      break;
  }
}

}  // namespace

InputRecorder::InputRecorder(const std::filesystem::path& file, std::uint32_t seed)
    : name_(file.string()), out_(file, std::ios::binary | std::ios::trunc) {
  if (!out_) throw std::runtime_error(name_ + ": cannot create the replay file");
  writeLine("zibbly-replay 1 seed=" + std::to_string(seed));
  if (failed_) throw std::runtime_error(name_ + ": cannot write the replay file");
}

InputRecorder::~InputRecorder() {
  try {
    // An exception must not leave a destructor, so a caller who wants to learn of a failed
    // recording has to call finish itself.
    finish();
  } catch (...) {
  }
}

void InputRecorder::writeLine(const std::string& line) {
  if (failed_ || finished_) return;
  out_ << line << '\n';
  // Flushing per line brings write errors to light here and leaves earlier frames in the file if
  // the program stops abruptly.
  out_.flush();
  if (!out_) failed_ = true;
}

void InputRecorder::recordFrame(const Engine& engine, double realDt, std::span<const InputEvent> events) {
  if (!std::isfinite(realDt) || realDt < 0.0) throw std::invalid_argument("frame time must be finite and >= 0");
  std::string line = NumberText::exact(realDt);
  const Vec2 s = engine.screenSize();
  // The size is written only when it changes; screen_ starts empty, so the first frame has it.
  if (!screen_ || screen_->x != s.x || screen_->y != s.y) {
    line += " s " + NumberText::exact(s.x) + ' ' + NumberText::exact(s.y);
    screen_ = s;
  }
  for (const InputEvent& e : events) appendEvent(line, e);
  writeLine(line);
  ++frames_;
}

void InputRecorder::recordWithoutFrame(std::span<const InputEvent> events) {
  if (events.empty()) return;
  // These lines are not counted: two frames and one such line end with "end 2".
  std::string line = "-";
  for (const InputEvent& e : events) appendEvent(line, e);
  writeLine(line);
}

void InputRecorder::finish() {
  if (finished_) return;
  // Must come before finished_ is set, since writeLine ignores lines after that.
  writeLine("end " + std::to_string(frames_));
  finished_ = true;
  out_.close();
  if (failed_ || out_.fail())
    throw std::runtime_error(name_ + ": writing the replay file failed; the recording is incomplete");
}

}  // namespace zibbly
