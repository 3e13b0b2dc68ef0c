#pragma once

namespace zibbly {

/// The tilt the keyboard gives where the device has no accelerometer, made to
/// steer like a phone held a little off level. Tilt steering moves the
/// character the tilt in g each frame; the keys glide it at the button mode's
/// steady pace, 0.1 units a frame (6 units a second: a 9-unit screen in 1.5
/// s), which lands on a platform where a faster glide overshoots it:
/// - a key going down kicks the tilt to kKick at once, so a tap moves the
///   character a short step;
/// - held, the tilt rises to kGlide over kRiseTime and stays there: a steady
///   glide;
/// - let go, it falls back to 0 within kFallTime, so the character stops
///   where the player let go.
/// Left (or A) tilts toward -x, Right (or D) toward +x; both held cancel out
/// (the tilt falls back to 0), and turning from one to the other kicks the
/// other way. Times are real seconds.
class KeyboardTilt {
 public:
  /// The first frame of a press, in g.
  static constexpr double kKick = 0.08;
  /// A held key, in g: the button mode's step (about sin(5.7 degrees)).
  static constexpr double kGlide = 0.1;
  /// Seconds from the kick to the glide.
  static constexpr double kRiseTime = 0.2;
  /// Seconds from the glide back to 0 after letting go.
  static constexpr double kFallTime = 0.05;

  /// Moves the tilt on by `realDt` seconds with these keys held (a frame
  /// without time, <= 0 or not finite, changes nothing) and returns it.
  float update(bool leftHeld, bool rightHeld, double realDt);
  /// The current tilt in g, in [-kGlide, kGlide].
  float value() const { return static_cast<float>(value_); }
  /// Whether the keyboard is steering: a key is held or the tilt has not yet returned to 0.
  bool active() const { return held_ || value_ != 0.0; }

 private:
  double value_ = 0.0;
  int direction_ = 0;  // of the keys held at the last update: -1, 0 or +1
  bool held_ = false;
};

}  // namespace zibbly
