#pragma once
#include <vector>

#include "platform/input/InputEventLog.hpp"

namespace zibbly {

class Engine;

/// A built-in player for tests, benchmarks and demos. Each frame, before the
/// engine runs it, it looks at the course and steers toward the platform it
/// can land on next, through the normal input path: the tilt in tilt mode,
/// the held pointer in button mode. It starts a run from the menu when one is
/// on screen.
class Autopilot {
 public:
  void step(Engine& engine);
  /// The input events the last step fed (so a recording replays the same).
  const std::vector<InputEvent>& frameEvents() const { return log_.events(); }

 private:
  InputEventLog log_;
  float targetX_ = 0;
  bool holding_ = false;
  bool menuPress_ = false;
  float bestHeight_ = -1e9f;
  int stuckFrames_ = 0;
  int menuWait_ = 0;
};

}  // namespace zibbly
