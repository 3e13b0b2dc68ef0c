#pragma once

namespace zibbly {

/// The tilt a keyboard gives where the device has no accelerometer: holding
/// Left (or A) ramps it toward -1 g, Right (or D) toward +1 g, and letting go
/// (or holding both) brings it back toward 0, all at the same rate in real
/// time. The ramp makes a key feel like tipping the device rather than a jerk.
class KeyboardTilt {
 public:
  /// g per second of real time: full tilt a third of a second after the key goes down.
  static constexpr double kRate = 3.0;

  /// Advances the ramp by `realDt` seconds (<= 0 changes nothing) and returns the tilt.
  float update(bool leftHeld, bool rightHeld, double realDt);
  /// The current tilt in g, in [-1, 1].
  float value() const { return static_cast<float>(value_); }
  /// Whether the keyboard is steering: a key is held or the tilt has not yet returned to 0.
  bool active() const { return held_ || value_ != 0.0; }
  void reset() {
    value_ = 0.0;
    held_ = false;
  }

 private:
  double value_ = 0.0;
  bool held_ = false;
};

}  // namespace zibbly
