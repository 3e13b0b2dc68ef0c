#pragma once
#include <cstdint>

namespace zibbly {

/// The game clock. Game time counts scaled seconds since the application
/// started and is not reset by scene loads; frame time is the scaled, clamped
/// length of the current frame. Inside the fixed phase both read the fixed
/// step's values. Times are kept in double so sums of 1/60 stay exact enough.
class Clock {
 public:
  /// Fixed physics step: one step per frame at time scale 1 and 60 Hz.
  static constexpr double kFixedStep = 1.0 / 60.0;
  /// Longest frame the game simulates (0.33333334 s); longer hitches are lost.
  static constexpr double kMaxFrameTime = 1.0 / 3.0;
  /// Tolerance for comparing accumulated times, so a step due at 0.10 is not lost to rounding.
  static constexpr double kEpsilon = 1e-6;

  /// Game time in seconds (fixed time inside the fixed phase).
  float time() const { return static_cast<float>(timeExact()); }
  double timeExact() const { return inFixed_ ? fixedTime_ : gameTime_; }
  /// Scaled duration of this frame (the fixed step inside the fixed phase; 0 at time scale 0).
  float deltaTime() const { return static_cast<float>(inFixed_ ? kFixedStep : frameTime_); }
  double deltaTimeExact() const { return inFixed_ ? kFixedStep : frameTime_; }
  /// Unscaled real time of this frame.
  double realDeltaTime() const { return realFrameTime_; }
  /// Global time scale; survives scene loads. A change takes effect from the next frame.
  float timeScale() const { return timeScale_; }
  /// Sets the time scale; negative or non-finite values are rejected (returns false).
  bool setTimeScale(float scale);
  /// Number of the current frame, from 1 for the first.
  std::uint64_t frameCount() const { return frame_; }
  bool inFixedPhase() const { return inFixed_; }

  // ----- Driven by the engine loop -----
  /// Starts a frame that took `realElapsed` seconds of real time.
  void beginFrame(double realElapsed);
  /// Advances the fixed clock if another fixed step is due this frame.
  bool beginFixedStep();
  void endFixedStep() { inFixed_ = false; }

 private:
  double gameTime_ = 0.0;
  double fixedTime_ = 0.0;
  double frameTime_ = 0.0;
  double realFrameTime_ = 0.0;
  float timeScale_ = 1.0f;
  std::uint64_t frame_ = 0;
  bool inFixed_ = false;
};

}  // namespace zibbly
