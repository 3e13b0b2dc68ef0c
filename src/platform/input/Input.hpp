#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "platform/core/Vec.hpp"
#include "platform/input/KeyboardTilt.hpp"

namespace zibbly {

/// Keys the game and its tools look at. Escape is the device's back key (a
/// gamepad's B too); the Pad keys are a gamepad's buttons (KeyMap says which).
enum class Key : std::size_t {
  Escape,
  Left,
  Right,
  A,
  D,
  Space,
  Enter,
  P,
  PadA,
  PadStart,
  PadUp,
  PadDown,
  PadLeft,
  PadRight,
  Count
};

/// Where the tilt comes from.
enum class TiltSource {
  Keys,     ///< a desktop: the keys (or a gamepad stick) tilt; there is no sensor to wait for
  Sensor,   ///< the device's motion sensor reports
  Waiting,  ///< a phone whose motion sensor has not reported yet (its permission may be pending)
  Missing,  ///< a phone whose motion sensor cannot be read: there is none, or its use was refused
};

/// How the player has the tilt set (the settings' sensitivity and "level
/// here"): the defaults change nothing.
struct TiltCalibration {
  /// The tilt in g the phone reads when held at the angle that counts as
  /// level; the backend that reads the sensor subtracts it from its readings.
  float level = 0.0f;
  /// Multiplies the tilt, whatever makes it (the sensor, a stick, the keys).
  float gain = 1.0f;
};

/// The input state of the current frame, as game code reads it. Backends (SDL
/// events, a scenario file, a recording) fill it before each frame.
/// Screen coordinates are pixels of the game viewport with the origin at the
/// bottom-left, y up.
class Input {
 public:
  /// Whether the primary pointer (left mouse button or first touch) is held.
  bool pointerHeld() const { return pointerHeld_; }
  /// The pointer's screen position (last known).
  Vec2 pointerScreen() const { return pointer_; }
  /// Press-downs of the pointer that happened since the last frame.
  const std::vector<Vec2>& pointerPresses() const { return presses_; }
  /// The key went down since the last frame.
  bool keyDown(Key k) const { return down_[static_cast<std::size_t>(k)]; }
  /// The key is held.
  bool keyHeld(Key k) const { return held_[static_cast<std::size_t>(k)]; }
  /// The tilt the game steers by, in units of standard gravity (x positive
  /// when tilted right): the keyboard's emulated tilt while the tilt keys
  /// (Left or A, Right or D) steer it, else the device's acceleration.
  /// The calibration's gain applies to both.
  Vec3 acceleration() const {
    const Vec3 a = keyboardTilt_.active() ? Vec3{keyboardTilt_.value(), 0.0f, 0.0f} : accel_;
    return calibration_.gain == 1.0f ? a : a * calibration_.gain;
  }
  /// What the backends last fed as the device's acceleration (an
  /// accelerometer, a gamepad stick, a script's tilt), whatever the keys do.
  Vec3 deviceAcceleration() const { return accel_; }
  /// Whether the tilt comes from the device's own accelerometer (a phone):
  /// tilting the device steers. Without one (a desktop) the keys or a
  /// gamepad stick make the tilt. Set by the backend that has the device.
  bool hasAccelerometer() const { return hasAccelerometer_; }
  /// Where the tilt comes from now. Only a phone whose sensor is Waiting or
  /// Missing has no tilt to steer by: touch steers for it.
  TiltSource tiltSource() const { return tiltSource_; }
  bool tiltByTouch() const { return tiltSource_ == TiltSource::Waiting || tiltSource_ == TiltSource::Missing; }
  const TiltCalibration& tiltCalibration() const { return calibration_; }
  /// Whether the game steers by the tilt now (a run in tilt mode): a
  /// backend that cannot have it says so to the player only then.
  bool tiltSteers() const { return tiltSteers_; }
  void setTiltSteers(bool on) { tiltSteers_ = on; }
  void setTiltCalibration(TiltCalibration c) { calibration_ = c; }

  // ----- Fed by the backends -----
  /// Forgets the per-frame events (presses, key downs); keeps held state.
  void beginFrame() {
    presses_.clear();
    down_.fill(false);
  }
  void setPointer(Vec2 screen) { pointer_ = screen; }
  void pointerDown(Vec2 screen) {
    pointer_ = screen;
    pointerHeld_ = true;
    presses_.push_back(screen);
  }
  void pointerUp(Vec2 screen) {
    pointer_ = screen;
    pointerHeld_ = false;
  }
  void keyPressed(Key k) {
    if (!held_[static_cast<std::size_t>(k)]) down_[static_cast<std::size_t>(k)] = true;
    held_[static_cast<std::size_t>(k)] = true;
  }
  void keyReleased(Key k) { held_[static_cast<std::size_t>(k)] = false; }
  void setAcceleration(Vec3 a) { accel_ = a; }
  void setHasAccelerometer(bool on) { hasAccelerometer_ = on; }
  void setTiltSource(TiltSource source) { tiltSource_ = source; }
  void reset() { *this = Input{}; }

  // ----- Advanced by the engine -----
  /// Moves what the input works out from the held keys (the keyboard's
  /// emulated tilt) on by one frame of `realDt` seconds. The engine calls it
  /// at the start of each frame, after the backends have fed it, so every
  /// backend's keys steer alike and a replay of the keys replays the tilt.
  void advanceFrame(double realDt) {
    keyboardTilt_.update(keyHeld(Key::Left) || keyHeld(Key::A), keyHeld(Key::Right) || keyHeld(Key::D), realDt);
  }

 private:
  bool pointerHeld_ = false;
  Vec2 pointer_{};
  std::vector<Vec2> presses_;
  std::array<bool, static_cast<std::size_t>(Key::Count)> down_{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> held_{};
  Vec3 accel_{};
  KeyboardTilt keyboardTilt_;
  bool hasAccelerometer_ = false;
  TiltSource tiltSource_ = TiltSource::Keys;
  TiltCalibration calibration_;
  bool tiltSteers_ = false;
};

}  // namespace zibbly
