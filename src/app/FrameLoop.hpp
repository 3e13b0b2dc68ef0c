#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace zibbly {

class Autopilot;
class Engine;
class InputRecorder;
class InputReplayer;
class Renderer;
class ScenarioScript;
class SdlInputSource;

/// Drives the engine frame by frame from the session's input sources: a
/// replay, the window's events, a scenario script, the autopilot, and the
/// recorder that writes what they fed. Any of them may be absent.
///
/// runOneFrame is the step the platform's main loop (runMainLoop) calls:
/// back to back at fixed 1/60 s headless, paced to real time in a window or
/// from the page's animation frame in the browser.
class FrameLoop {
 public:
  struct Sources {
    ScenarioScript* script = nullptr;
    InputReplayer* replay = nullptr;
    Autopilot* autopilot = nullptr;
    InputRecorder* recorder = nullptr;
    SdlInputSource* window = nullptr;
  };
  /// `draw` may be null (nothing drawn: the scenario's shots are then not
  /// written). `frameLimit` ends the session after that many frames.
  FrameLoop(Engine& engine, Renderer* draw, Sources sources, std::optional<long> frameLimit, std::ostream& err);

  enum class Step {
    Ran,       // a frame ran
    Paused,    // the window is minimised: no frame, the game waits
    Finished,  // quit, frame limit reached, or the replay has ended
  };
  /// One frame that took `realDt` seconds of real time (a replay uses its
  /// recorded time instead).
  Step runOneFrame(double realDt);

  long frames() const { return frames_; }
  /// The scenario's shots that could not be written, in order.
  const std::vector<std::string>& failedShots() const { return failedShots_; }

  static constexpr double kFrame = 1.0 / 60.0;

 private:
  void writePendingShots();

  Engine& engine_;
  Renderer* draw_;
  Sources in_;
  std::optional<long> frameLimit_;
  std::ostream& err_;
  long frames_ = 0;
  std::vector<std::string> pendingShots_;
  std::vector<std::string> failedShots_;
};

}  // namespace zibbly
