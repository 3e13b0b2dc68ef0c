#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Ref.hpp"
#include "platform/engine/EngineSystem.hpp"
#include "platform/tween/Ease.hpp"

namespace zibbly {

class GameObject;

/// Names a requested move, for stopping it or asking whether it still runs.
struct TweenHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const TweenHandle&) const = default;
};

/// What a move does: the world-space target of each axis it moves (axes left
/// empty are not touched), its duration and delay in seconds of scaled game
/// time, its curve and an optional call when it has reached its target.
struct MoveRequest {
  std::optional<float> x, y, z;
  float time = 1.0f;
  float delay = 0.0f;
  Ease ease = Ease::Linear;
  std::function<void()> onComplete;
};

/// Runs every requested move, once a frame, in the routine batch.
///
/// Timing: a move counts scaled game time (the frame time of each frame), so
/// it stands still at time scale 0. It starts at the game time of the frame
/// in which it is requested and advances in the routine batch of every LATER
/// frame: requested during frame k (or between frames k and k+1) its first
/// advance is in frame k+1, and it lands on its target in the first frame
/// whose game time has reached the start plus its duration (a 0.2 s move at
/// 1/60 s frames and scale 1 takes exactly 12 frames). This matches the
/// engine's timed waits. On the last advance the axis is set to the target
/// exactly, not to a sum that may be off by a rounding step.
///
/// Space: moves are in world space. The start of each axis is read when the
/// move begins (at the request, or when its delay has run out); each advance
/// rewrites only the moved axes of the object's current world position.
///
/// Several moves on one object and axis run side by side as requested: each
/// follows its own curve from its own start, and they are applied in request
/// order, so the later one's value is what the frame ends with.
///
/// A move whose object is destroyed ends quietly; one whose object is
/// inactive in the hierarchy holds still until the object is active again.
class TweenSystem : public EngineSystem {
 public:
  const char* systemName() const override { return "tween"; }

  /// Starts a move of `obj`. Throws std::invalid_argument for a request with
  /// no axis, or with a non-finite target, time or delay.
  TweenHandle move(GameObject& obj, MoveRequest request);
  /// Stops a move where it is (no completion call).
  void stop(TweenHandle h);
  /// Stops every move of `obj`.
  void stopAll(const GameObject& obj);
  /// Whether the move is still waiting or running.
  bool isRunning(TweenHandle h) const;
  /// Number of moves still waiting or running.
  std::size_t activeCount() const { return moves_.size(); }

  void routineBatch(Engine& engine) override;

 private:
  struct Move {
    std::uint64_t id = 0;
    Ref<GameObject> target;
    std::optional<float> to[3];
    float from[3] = {0.0f, 0.0f, 0.0f};
    double duration = 0.0;
    double delayLeft = 0.0;
    double elapsed = 0.0;
    Ease ease = Ease::Linear;
    std::uint64_t requestFrame = 0;
    bool started = false;
    bool done = false;
    std::function<void()> onComplete;
  };
  static void begin(Move& m, const GameObject& obj);

  std::vector<Move> moves_;
  std::uint64_t nextId_ = 1;
};

}  // namespace zibbly
