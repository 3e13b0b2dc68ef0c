/*
 * Drains SDL's event queue on each pump and turns it into InputEvents, which go to the engine
 * through log_ so that the same events can be read back afterwards. Events about the window, the
 * app's life and pads coming or going are handled first, whether or not input is being fed;
 * pointer, key and button events pass only while it is. Tilt is polled once the queue is empty, so
 * it sees a pad opened or closed in that same pump. The mouse and the touch screen share one
 * pointer, and owner_ records which of them holds it.
 */
#include "platform/app/SdlInputSource.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "platform/engine/Engine.hpp"
#include "platform/input/KeyMap.hpp"

namespace zibbly {

// A reading of -4.903325 m/s^2 is half of standard gravity and gives a tilt of +0.5.
float SdlInputSource::tiltFromAccelerometer(float x) { return -x / SDL_STANDARD_GRAVITY; }

float SdlInputSource::tiltFromStick(Sint16 axis) {
  // Sint16 reaches -32768, which would divide to slightly below -1, so the clamp keeps both ends
  // at full travel.
  const float v = std::clamp(static_cast<float>(axis) / 32767.0f, -1.0f, 1.0f);
  const float mag = std::abs(v);
  if (mag <= kStickDeadZone) return 0.0f;
  // Rescaling what lies beyond the dead zone makes the tilt start from 0 at its edge instead of
  // jumping to 0.2. A stick at -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and copysign makes it -0.5.
  return std::copysign((mag - kStickDeadZone) / (1.0f - kStickDeadZone), v);
}

SdlInputSource::SdlInputSource(Options options) : options_(std::move(options)) {
  // Checked before any subsystem starts: a constructor that throws gets no destructor call, so
  // nothing would quit them.
  if (!options_.toScreen) throw std::invalid_argument("SdlInputSource needs a screen converter");
  accelerometer_ = options_.accelerometer;
  // openSensor sets accelerometer_ only when a device opens, so an empty reader afterwards means
  // there is none.
  if (!accelerometer_) openSensor();
  if (options_.gamepads) {
    // Already connected pads arrive as device-added events on the first pump.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
      initialised_ |= SDL_INIT_GAMECONTROLLER;
    else
      info("no gamepad support", SDL_GetError());
  }
  info(accelerometer_ ? "tilt from the accelerometer" : "tilt from the keys or a gamepad (no accelerometer)");
}

// Devices are closed before their subsystems quit. initialised_ holds only the flags whose start
// succeeded, which keeps SDL's reference counts balanced.
SdlInputSource::~SdlInputSource() {
  closeGamepad();
  if (sensor_) SDL_SensorClose(sensor_);
  if (initialised_) SDL_QuitSubSystem(initialised_);
}

// The first character of detail is read to decide on the colon, so detail must not be null; an
// empty string leaves the colon out.
void SdlInputSource::info(const char* what, const char* detail) {
  if (options_.log) options_.log->info("input: {}{}{}", what, *detail ? ": " : "", detail);
}

void SdlInputSource::openSensor() {
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;
  initialised_ |= SDL_INIT_SENSOR;
  // An accelerometer that fails to open leaves sensor_ null, and the loop goes on to the next one.
  for (int i = 0; i < SDL_NumSensors() && !sensor_; ++i)
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) sensor_ = SDL_SensorOpen(i);
  if (!sensor_) return;
  // The reader captures this, which stays valid because the class can be neither copied nor moved.
  accelerometer_ = [this]() -> std::optional<float> {
    SDL_SensorUpdate();
    float v[3] = {0.0f, 0.0f, 0.0f};
    if (SDL_SensorGetData(sensor_, v, 3) != 0) return std::nullopt;
    return v[0];
  };
}

void SdlInputSource::openGamepad(int deviceIndex) {
  // Only one pad is open at a time. Others are passed over here and looked for again when the open
  // one is removed.
  if (gamepad_) return;
  gamepad_ = SDL_GameControllerOpen(deviceIndex);
  if (!gamepad_) return;
  // The device index serves only for opening; later button and removal events carry the instance
  // id, so that is what must be kept.
  gamepadId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gamepad_));
  const char* name = SDL_GameControllerName(gamepad_);
  info("gamepad connected", name ? name : "unnamed");
}

void SdlInputSource::closeGamepad() {
  if (!gamepad_) return;
  SDL_GameControllerClose(gamepad_);
  gamepad_ = nullptr;
  // Resetting the id stops late button events of the closed pad from matching.
  gamepadId_ = -1;
}

void SdlInputSource::pump(Engine& engine) {
  // Cleared first, so frameEvents holds the events of this pump alone.
  log_.clear();
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(engine, e);
  if (feedsInput_) updateTilt(engine);
}

// In the first switch a return consumes the event, while a break passes it on to the input switch
// below. SDL_KEYDOWN appears in both: a fresh F11 press ends in the first, any other key press
// goes on to the second.
void SdlInputSource::handle(Engine& engine, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: quitRequested_ = true; return;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      minimized_ = true;
      letGo(engine);
      return;
    case SDL_APP_DIDENTERFOREGROUND: minimized_ = false; return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (options_.onResized) options_.onResized(e.window.data1, e.window.data2);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimized_ = true;
          letGo(engine);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimized_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focused_ = false;
          letGo(engine);
          break;
        default: break;
      }
      return;
    case SDL_KEYDOWN:
      if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) {
        toggleFullscreen();
        return;
      }
      break;
    case SDL_CONTROLLERDEVICEADDED: openGamepad(e.cdevice.which); return;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (e.cdevice.which != gamepadId_) return;
      closeGamepad();
      info("gamepad disconnected");
      // Pads that were connected while another was open had their added event ignored, and no new
      // one will come, so a replacement is searched for here.
      for (int i = 0; i < SDL_NumJoysticks() && !gamepad_; ++i)
        if (SDL_IsGameController(i)) openGamepad(i);
      return;
    default: break;
  }
  if (!feedsInput_) return;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
        pointerDown(engine, PointerOwner::Mouse, e.button.x, e.button.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
        pointerUp(engine, PointerOwner::Mouse, e.button.x, e.button.y);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) pointerMove(engine, PointerOwner::Mouse, e.motion.x, e.motion.y);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      int wx = 0, wy = 0;
      if (!fingerToWindow(e.tfinger, wx, wy)) break;
      if (e.type == SDL_FINGERDOWN) {
        if (owner_ != PointerOwner::None) break;  // only the first finger steers
        pointerDown(engine, PointerOwner::Finger, wx, wy);
        // pointerDown refuses a touch outside the viewport. Recording the finger only once it owns
        // the pointer means a refused finger's later motion and release do nothing.
        if (owner_ == PointerOwner::Finger) finger_ = e.tfinger.fingerId;
      } else if (owner_ == PointerOwner::Finger && e.tfinger.fingerId == finger_) {
        if (e.type == SDL_FINGERMOTION)
          pointerMove(engine, PointerOwner::Finger, wx, wy);
        else
          pointerUp(engine, PointerOwner::Finger, wx, wy);
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;
      const auto k = keymap::fromScancode(e.key.keysym.scancode);
      if (!k) break;
      log_.feed(engine.input(), e.type == SDL_KEYDOWN ? InputEvent::keyDown(*k) : InputEvent::keyUp(*k));
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (e.cbutton.which != gamepadId_) break;  // only the pad that steers
      const auto k = keymap::fromPadButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      if (!k) break;
      log_.feed(engine.input(), e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::keyDown(*k) : InputEvent::keyUp(*k));
      break;
    }
    default: break;
  }
}

// SDL gives touch positions as fractions of the window. In a window 800 wide, 0.5 becomes 400, and
// 1.0 becomes 800, which is clamped to 799, the last column.
bool SdlInputSource::fingerToWindow(const SDL_TouchFingerEvent& f, int& wx, int& wy) const {
  SDL_Window* win = f.windowID ? SDL_GetWindowFromID(f.windowID) : nullptr;
  if (!win) win = options_.window;
  if (!win) return false;
  int w = 0, h = 0;
  SDL_GetWindowSize(win, &w, &h);
  // A size of zero would hand clamp an upper bound of -1, below its lower bound, which is
  // undefined.
  if (w <= 0 || h <= 0) return false;
  wx = std::clamp(static_cast<int>(std::floor(f.x * static_cast<float>(w))), 0, w - 1);
  wy = std::clamp(static_cast<int>(std::floor(f.y * static_cast<float>(h))), 0, h - 1);
  return true;
}

void SdlInputSource::pointerDown(Engine& engine, PointerOwner owner, int wx, int wy) {
  if (owner_ != PointerOwner::None) return;
  const auto p = options_.toScreen(wx, wy);
  if (!p) return;  // in the letterbox bars
  // Ownership is taken only once the point has converted, so a press in the bars leaves no owner
  // and its release is dropped by pointerUp.
  owner_ = owner;
  log_.feed(engine.input(), InputEvent::pointerDown(*p));
}

void SdlInputSource::pointerMove(Engine& engine, PointerOwner owner, int wx, int wy) {
  // A hovering mouse moves the pointer too; a finger only while it holds it.
  if (owner_ != owner && !(owner_ == PointerOwner::None && owner == PointerOwner::Mouse)) return;
  if (const auto p = options_.toScreen(wx, wy)) log_.feed(engine.input(), InputEvent::pointerMove(*p));
}

void SdlInputSource::pointerUp(Engine& engine, PointerOwner owner, int wx, int wy) {
  if (owner_ != owner) return;
  // The release has to be fed even when the point does not convert, or the engine would go on
  // seeing a press that no longer has an owner.
  const Vec2 at = options_.toScreen(wx, wy).value_or(engine.input().pointerScreen());
  owner_ = PointerOwner::None;
  log_.feed(engine.input(), InputEvent::pointerUp(at));
}

// Clearing owner_ means that a real release arriving later is ignored instead of being fed twice.
// Held keys are asked of the input itself, so those pressed on a pad are let go as well. With
// feeding off nothing is touched, since something else is driving the input.
void SdlInputSource::letGo(Engine& engine) {
  if (!feedsInput_) return;
  Input& input = engine.input();
  if (owner_ != PointerOwner::None) {
    owner_ = PointerOwner::None;
    log_.feed(input, InputEvent::pointerUp(input.pointerScreen()));
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(Key::Count); ++i)
    if (input.keyHeld(static_cast<Key>(i))) log_.feed(input, InputEvent::keyUp(static_cast<Key>(i)));
}

void SdlInputSource::updateTilt(Engine& engine) {
  Input& input = engine.input();
  input.setTiltSource(options_.motionState ? options_.motionState(input.tiltSteers())
                                           : (accelerometer_ ? TiltSource::Sensor : TiltSource::Keys));
  std::optional<float> tilt;
  // No pad reads the same as a centred stick.
  const float stick = gamepad_ ? tiltFromStick(SDL_GameControllerGetAxis(gamepad_, SDL_CONTROLLER_AXIS_LEFTX)) : 0.0f;
  // Without an accelerometer the stick's value is used even at 0, which brings the tilt back to
  // level when the stick is released.
  if (stick != 0.0f || !accelerometer_) {
    tilt = stick;
  } else if (const auto x = accelerometer_(); x && std::isfinite(*x)) {
    // With a calibration level of 0.1, a reading worth 0.5 g gives a tilt of 0.4.
    tilt = tiltFromAccelerometer(*x) - input.tiltCalibration().level;
  } else if (stickSteered_) {
    tilt = 0.0f;  // the stick was let go of and the sensor has nothing to say
  }
  stickSteered_ = stick != 0.0f;
  if (!tilt) return;  // the sensor had no reading this time: keep the last tilt
  const Vec3 now = input.deviceAcceleration();
  // An unchanged tilt is not fed again, so a steady device adds no event to the log on every pump.
  if (now.x != *tilt || now.y != 0.0f || now.z != 0.0f) log_.feed(input, InputEvent::acceleration({*tilt, 0.0f, 0.0f}));
}

void SdlInputSource::toggleFullscreen() {
  SDL_Window* win = options_.window;
  if (!win) return;
  // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this one test detects
  // both kinds of fullscreen.
  const bool full = (SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN) != 0;
  // The desktop's own mode: no mode switch, the game letterboxes itself.
  if (SDL_SetWindowFullscreen(win, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    info("cannot change fullscreen", SDL_GetError());
}

}  // namespace zibbly
