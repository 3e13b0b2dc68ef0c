#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>

#include "platform/core/Vec.hpp"
#include "platform/input/InputEvent.hpp"

namespace zibbly {

class Engine;

/// Writes a session's inputs to a replay file (`--record FILE`), so that
/// InputReplayer can play the session back exactly.
///
/// The file is text, one line per loop iteration:
///
///     zibbly-replay 1 seed=7            header: format version, the run's seed
///     0.016666666666666666 s 540 960 m 10 20 d 10 20 k+ left a 0.25 0 0
///     - k- left                         input fed while no frame ran (minimised)
///     end 1                             trailer: the number of frames
///
/// A frame line starts with the frame's real dt; then `s W H` when the game
/// screen size changed (always in the first frame), then the events in the
/// order they were fed: `d X Y` pointer down, `u X Y` up, `m X Y` move (game
/// screen pixels), `k+ KEY` / `k- KEY`, `a X Y Z` acceleration in g. Numbers
/// are written as the shortest decimal text that reads back as the identical
/// value. Every line is flushed as it is written, so a crashed session still
/// leaves a replayable file (without the trailer).
class InputRecorder {
 public:
  /// Creates (or truncates) `file` and writes the header. Throws
  /// std::runtime_error if the file cannot be created.
  InputRecorder(const std::filesystem::path& file, std::uint32_t seed);
  /// Finishes the file if finish() was not called; errors are lost here.
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  /// Records a frame: call after the backend fed `events` (this frame's, after
  /// Input::beginFrame) and before engine.runFrame(realDt). The engine's screen
  /// size is recorded when it changed. `realDt` must be finite and >= 0.
  void recordFrame(const Engine& engine, double realDt, std::span<const InputEvent> events);
  /// Records input that was fed in a loop iteration that ran no frame (the
  /// window is minimised), so the held state stays in step. Writes nothing
  /// when `events` is empty.
  void recordWithoutFrame(std::span<const InputEvent> events);
  /// Writes the trailer and closes the file. Throws std::runtime_error if any
  /// write failed during the session (a full disk), naming the file.
  void finish();

  std::uint64_t frames() const { return frames_; }

 private:
  void writeLine(const std::string& line);

  std::string name_;
  std::ofstream out_;
  std::uint64_t frames_ = 0;
  std::optional<Vec2> screen_;
  bool failed_ = false;
  bool finished_ = false;
};

}  // namespace zibbly
