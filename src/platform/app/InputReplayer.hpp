#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vec.hpp"
#include "platform/input/InputEvent.hpp"

namespace zibbly {

class Engine;

/// A replay file that cannot be read or does not follow the format. The
/// message starts with "FILE:LINE: " where a line is at fault (exit status 2).
class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Plays back a file written by InputRecorder (`--replay FILE`; see there for
/// the format). The whole file is read and checked up front. Run the game
/// with seed() and feed one frame per loop iteration:
///
///     engine.random().seed(replayer.seed());
///     for (;;) {
///       engine.input().beginFrame();
///       auto dt = replayer.step(engine);
///       if (!dt) break;              // the session is over: quit
///       engine.runFrame(*dt);
///     }
///
/// The result is the same frames, with the same dts, the same inputs and the
/// same screen size as the recorded session.
class InputReplayer {
 public:
  static InputReplayer parse(std::string_view text, std::string fileName);
  static InputReplayer load(const std::filesystem::path& file);

  /// The seed the recorded session ran with.
  std::uint32_t seed() const { return seed_; }
  /// Number of frames in the recording.
  std::size_t frameCount() const { return frameCount_; }
  /// Whether the file ends with its trailer (a session that crashed has none).
  bool complete() const { return complete_; }
  /// The game screen size of the recorded session's first frame. The windowed
  /// renderer sizes the screen to the window, so a replay should apply this
  /// before the scene is built, as the recorded session had it then.
  std::optional<Vec2> initialScreenSize() const;
  /// Frames already handed out.
  std::size_t framesPlayed() const { return played_; }

  /// Feeds the next frame's inputs into engine.input() (and its screen size
  /// into the engine) and returns the frame's real dt; nullopt once every
  /// frame has been played. Call after Input::beginFrame.
  std::optional<double> step(Engine& engine);
  bool finished() const { return next_ >= lines_.size(); }

 private:
  struct Line {
    std::optional<double> dt;  // none: input fed while no frame ran
    std::optional<Vec2> screen;
    std::vector<InputEvent> events;
  };

  std::uint32_t seed_ = 0;
  std::vector<Line> lines_;
  std::size_t frameCount_ = 0;
  std::size_t next_ = 0;
  std::size_t played_ = 0;
  bool complete_ = false;
};

}  // namespace zibbly
