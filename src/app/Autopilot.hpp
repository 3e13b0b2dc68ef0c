#pragma once
#include <vector>

#include "platform/core/Handle.hpp"
#include "platform/input/InputEventLog.hpp"

namespace zibbly {

class Engine;

/// A built-in player for tests, benchmarks and demos. Each frame, before the
/// engine runs it, it looks at the course and steers toward the platform it
/// can land on next, through the normal input path: the tilt in tilt mode,
/// the held pointer in button mode. It starts a run from the menu when one is
/// on screen. A new scene (a retry, a return to the menu) is a new course:
/// what it learnt of the last one (its best height, how long it has been
/// stuck) starts afresh.
class Autopilot {
 public:
  void step(Engine& engine);
  /// The input events the last step fed (so a recording replays the same).
  const std::vector<InputEvent>& frameEvents() const { return log_.events(); }

 private:
  /// What it knows of one course; the pointer it holds outlives the scene.
  struct Course {
    float targetX = 0;
    float bestHeight = -1e9f;
    int stuckFrames = 0;
    int menuWait = 0;
  };

  InputEventLog log_;
  HandleId manager_;  // the run manager of the course being played
  Course course_;
  bool holding_ = false;
  bool menuPress_ = false;
};

}  // namespace zibbly
