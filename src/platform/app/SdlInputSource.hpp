#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <SDL.h>

#include "platform/core/Vec.hpp"
#include "platform/input/InputEventLog.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

class Engine;

/// The live input backend: turns SDL's events into the engine's input state.
///
/// - Pointer: the left mouse button, or the first finger on a touch screen.
///   Window points become game screen points through the converter; a press
///   outside the game viewport (in the letterbox bars) is ignored, and a
///   release there lets go at the last point inside. The mouse events SDL
///   makes up from touches (and the touches it makes up from the mouse) are
///   ignored, so one finger is one press.
/// - Keys and the gamepad's buttons become the game's keys through KeyMap.
///   Key repeats are ignored. F11 toggles the window between fullscreen (the
///   desktop's mode) and windowed; it is the window's key, not the game's.
/// - Tilt, written as the device's acceleration (x, 0, 0) in g: a gamepad's
///   left stick while it is off-centre; else the device's accelerometer if it
///   has one, less the calibration's level (Input::tiltCalibration); else 0.
///   The keys' emulated tilt is Input's own (it wins while the tilt keys
///   steer), so every backend's keys steer alike. Input::tiltSource says
///   where the tilt comes from: the motion state when one is given (a page
///   whose sensor may be missing or refused), else Sensor with an
///   accelerometer and Keys without.
/// - Losing focus or going to the background lets go of held keys and of the
///   pointer, since their releases would never arrive.
///
/// Constructing one initialises SDL's game controller and sensor subsystems
/// (reference-counted by SDL; the destructor quits them again).
class SdlInputSource {
 public:
  /// Window point (SDL window coordinates, origin top-left) to game screen
  /// point (pixels, origin bottom-left); nullopt outside the game viewport.
  using ScreenConverter = std::function<std::optional<Vec2>(int wx, int wy)>;
  /// The accelerometer's x reading in m/s^2 on SDL's axes (+x toward the
  /// device's right edge, a device at rest reads +g away from the earth);
  /// nullopt when there is no reading.
  using AccelerometerReader = std::function<std::optional<float>()>;

  struct Options {
    /// Required.
    ScreenConverter toScreen;
    /// The game's window: touch points are scaled by its size when the
    /// event's own window is unknown, and F11 toggles its fullscreen.
    SDL_Window* window = nullptr;
    /// The window's size changed (SDL window coordinates).
    std::function<void(int w, int h)> onResized;
    /// Replaces the SDL accelerometer (tests, the page's motion events).
    /// Empty: open the first SDL accelerometer, if any.
    AccelerometerReader accelerometer;
    /// Whether that accelerometer can be read (a page's may be waiting for
    /// its permission, missing or refused), asked with Input::tiltSteers.
    /// Empty: it can, if there is one.
    std::function<TiltSource(bool tiltSteers)> motionState;
    /// Watch for gamepads (hot-plugged).
    bool gamepads = true;
    /// Optional: logs the tilt source and gamepad connections.
    std::shared_ptr<spdlog::logger> log;
  };

  /// Dead zone of the gamepad stick, as a fraction of its travel.
  static constexpr float kStickDeadZone = 0.2f;

  explicit SdlInputSource(Options options);
  ~SdlInputSource();
  SdlInputSource(const SdlInputSource&) = delete;
  SdlInputSource& operator=(const SdlInputSource&) = delete;

  /// Handles every pending SDL event and updates the tilt. Feeds
  /// engine.input(); call once per loop iteration after Input::beginFrame.
  void pump(Engine& engine);
  /// The input events the last pump() fed (for InputRecorder).
  const std::vector<InputEvent>& frameEvents() const { return log_.events(); }

  /// When off, pump() still handles quit, window and gamepad events but feeds
  /// no input (a replay drives the input while the window stays responsive).
  void setFeedsInput(bool on) { feedsInput_ = on; }

  /// The window was closed (or the system asked the app to end).
  bool quitRequested() const { return quitRequested_; }
  /// The window is minimised or the app is in the background: pause the game.
  bool minimized() const { return minimized_; }
  bool focused() const { return focused_; }
  bool hasAccelerometer() const { return static_cast<bool>(accelerometer_); }
  bool hasGamepad() const { return gamepad_ != nullptr; }

  /// Tilt in g from an accelerometer's x reading in m/s^2 (tilting the right
  /// edge down points SDL's "up" reading toward -x, which is a positive tilt).
  static float tiltFromAccelerometer(float xMetresPerSecond2);
  /// Tilt in g from a stick axis: 0 inside the dead zone, then rising
  /// linearly to +-1 at full travel.
  static float tiltFromStick(Sint16 axis);

 private:
  enum class PointerOwner { None, Mouse, Finger };

  void handle(Engine& engine, const SDL_Event& e);
  void pointerDown(Engine& engine, PointerOwner owner, int wx, int wy);
  void pointerMove(Engine& engine, PointerOwner owner, int wx, int wy);
  void pointerUp(Engine& engine, PointerOwner owner, int wx, int wy);
  bool fingerToWindow(const SDL_TouchFingerEvent& f, int& wx, int& wy) const;
  void letGo(Engine& engine);
  void updateTilt(Engine& engine);
  void toggleFullscreen();
  void openSensor();
  void openGamepad(int deviceIndex);
  void closeGamepad();
  void info(const char* what, const char* detail = "");

  Options options_;
  InputEventLog log_;
  AccelerometerReader accelerometer_;
  SDL_Sensor* sensor_ = nullptr;
  SDL_GameController* gamepad_ = nullptr;
  SDL_JoystickID gamepadId_ = -1;
  Uint32 initialised_ = 0;  // SDL subsystems this object started
  PointerOwner owner_ = PointerOwner::None;
  SDL_FingerID finger_ = 0;
  bool feedsInput_ = true;
  bool stickSteered_ = false;  // the last tilt came from the stick
  bool quitRequested_ = false;
  bool minimized_ = false;
  bool focused_ = true;
};

}  // namespace zibbly
