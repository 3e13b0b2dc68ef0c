// The SDL backend, driven by events pushed into SDL's queue: letterboxing,
// touch versus mouse, keys, losing focus, window flags and the tilt sources.

#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <utility>
#include <vector>

#include "InputTestSupport.hpp"
#include "platform/app/SdlInputSource.hpp"
#include "platform/input/KeyboardTilt.hpp"

namespace zibbly {
namespace {

// A 1000x960 window showing the 540x960 game in the middle: bars of 230 px on each side.
std::optional<Vec2> letterbox(int wx, int wy) {
  if (wx < 230 || wx >= 770) return std::nullopt;
  return Vec2(static_cast<float>(wx - 230), static_cast<float>(960 - wy));
}

class SdlInputSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("input-test", 0, 0, 1000, 960, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    source_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
  }

  SdlInputSource& source(bool gamepads = false) {
    if (!source_) {
      SdlInputSource::Options o;
      o.toScreen = letterbox;
      o.window = window_;
      o.onResized = [this](int w, int h) { resized_.emplace_back(w, h); };
      o.accelerometer = [this] { return sensorX_; };
      if (motion_) o.motionState = [this](bool) { return *motion_; };
      o.gamepads = gamepads;
      source_ = std::make_unique<SdlInputSource>(std::move(o));
    }
    return *source_;
  }

  /// One loop iteration: the pushed events are handled as SDL would deliver them.
  void pump() {
    engine_->input().beginFrame();
    source().pump(*engine_);
  }

  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.which = which;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    push(e);
  }
  void finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    push(e);
  }
  void key(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    push(e);
  }
  void window(SDL_WindowEventID id, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    e.window.data1 = w;
    e.window.data2 = h;
    push(e);
  }

  Input& input() { return engine_->input(); }

  std::unique_ptr<Engine> engine_ = input_test::makeEngine();
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlInputSource> source_;
  std::optional<float> sensorX_;
  std::optional<TiltSource> motion_;
  std::vector<std::pair<int, int>> resized_;
};

TEST_F(SdlInputSourceTest, MousePressesInsideTheGameOnlyAndAlwaysReleases) {
  mouse(SDL_MOUSEBUTTONDOWN, 330, 100);
  pump();
  ASSERT_EQ(input().pointerPresses().size(), 1u);
  EXPECT_EQ(input().pointerPresses()[0], Vec2(100.0f, 860.0f));
  EXPECT_TRUE(input().pointerHeld());

  // Dragged into the bar and let go there: released at the last point inside.
  mouse(SDL_MOUSEMOTION, 400, 200);
  mouse(SDL_MOUSEMOTION, 900, 200);
  mouse(SDL_MOUSEBUTTONUP, 900, 200);
  pump();
  EXPECT_FALSE(input().pointerHeld());
  EXPECT_EQ(input().pointerScreen(), Vec2(170.0f, 760.0f));

  // A press in the bar is nobody's.
  mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  pump();
  EXPECT_TRUE(input().pointerPresses().empty());
  EXPECT_FALSE(input().pointerHeld());
}

TEST_F(SdlInputSourceTest, OneFingerIsOnePress) {
  // SDL's own mouse copy of a touch, and its touch copy of the mouse, are skipped.
  mouse(SDL_MOUSEBUTTONDOWN, 500, 480, SDL_TOUCH_MOUSEID);
  finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
  finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);  // window (500, 480)
  finger(SDL_FINGERDOWN, 2, 0.3f, 0.3f);  // a second finger does not steer
  pump();
  ASSERT_EQ(input().pointerPresses().size(), 1u);
  EXPECT_EQ(input().pointerPresses()[0], Vec2(270.0f, 480.0f));

  finger(SDL_FINGERUP, 2, 0.3f, 0.3f);
  finger(SDL_FINGERMOTION, 1, 0.6f, 0.5f);
  pump();
  EXPECT_TRUE(input().pointerHeld());
  EXPECT_EQ(input().pointerScreen(), Vec2(370.0f, 480.0f));

  finger(SDL_FINGERUP, 1, 0.6f, 0.5f);
  mouse(SDL_MOUSEBUTTONUP, 600, 480, SDL_TOUCH_MOUSEID);
  pump();
  EXPECT_FALSE(input().pointerHeld());
}

TEST_F(SdlInputSourceTest, KeysRepeatsAndLosingFocus) {
  key(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK);
  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  key(SDL_KEYDOWN, SDL_SCANCODE_Q);  // not one of the game's keys
  pump();
  EXPECT_TRUE(input().keyDown(Key::Escape));
  EXPECT_TRUE(input().keyHeld(Key::Space));
  EXPECT_EQ(source().frameEvents().size(), 2u);

  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, true);
  pump();
  EXPECT_FALSE(input().keyDown(Key::Space));
  EXPECT_TRUE(source().frameEvents().empty());  // repeats are not input

  // Releases that happen while another window has focus never arrive.
  mouse(SDL_MOUSEBUTTONDOWN, 300, 300);
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  pump();
  EXPECT_FALSE(source().focused());
  EXPECT_FALSE(input().keyHeld(Key::Escape));
  EXPECT_FALSE(input().keyHeld(Key::Space));
  EXPECT_FALSE(input().pointerHeld());
}

TEST_F(SdlInputSourceTest, WindowAndQuitFlags) {
  window(SDL_WINDOWEVENT_SIZE_CHANGED, 720, 1280);
  window(SDL_WINDOWEVENT_MINIMIZED);
  pump();
  EXPECT_TRUE(source().minimized());
  EXPECT_EQ(resized_, (std::vector<std::pair<int, int>>{{720, 1280}}));
  window(SDL_WINDOWEVENT_RESTORED);
  pump();
  EXPECT_FALSE(source().minimized());
  EXPECT_FALSE(source().quitRequested());

  // A replay keeps the window responsive but takes no input from it.
  source().setFeedsInput(false);
  mouse(SDL_MOUSEBUTTONDOWN, 330, 100);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  pump();
  EXPECT_TRUE(input().pointerPresses().empty());
  EXPECT_TRUE(source().quitRequested());
}

TEST_F(SdlInputSourceTest, TiltFromTheAccelerometerKeepingTheLastReading) {
  sensorX_ = -SDL_STANDARD_GRAVITY / 4;  // right edge a little down
  pump();
  EXPECT_FLOAT_EQ(input().deviceAcceleration().x, 0.25f);
  pump();
  EXPECT_TRUE(source().frameEvents().empty());  // an unchanged tilt is not an event

  // The keys' tilt is the input's own: the device's reading is kept beside it.
  key(SDL_KEYDOWN, SDL_SCANCODE_D);
  pump();
  engine_->runFrame(1.0 / 60.0);
  EXPECT_FLOAT_EQ(input().acceleration().x, static_cast<float>(KeyboardTilt::kKick));
  EXPECT_FLOAT_EQ(input().deviceAcceleration().x, 0.25f);

  sensorX_.reset();  // no reading this time: keep the last tilt
  pump();
  EXPECT_FLOAT_EQ(input().deviceAcceleration().x, 0.25f);
}

// The player's calibration: its level comes off the sensor's readings (not
// the keys'), its gain multiplies every tilt; where the tilt comes from is
// the motion state given (a page's), else the sensor's presence.
TEST_F(SdlInputSourceTest, TheCalibrationAndTheTiltSource) {
  motion_ = TiltSource::Waiting;
  pump();
  EXPECT_EQ(input().tiltSource(), TiltSource::Waiting);
  EXPECT_TRUE(input().tiltByTouch());
  motion_ = TiltSource::Sensor;
  input().setTiltCalibration({0.1f, 1.25f});
  sensorX_ = -SDL_STANDARD_GRAVITY / 4;
  pump();
  EXPECT_EQ(input().tiltSource(), TiltSource::Sensor);
  EXPECT_FALSE(input().tiltByTouch());
  EXPECT_FLOAT_EQ(input().deviceAcceleration().x, 0.15f);
  EXPECT_FLOAT_EQ(input().acceleration().x, 0.15f * 1.25f);
  key(SDL_KEYDOWN, SDL_SCANCODE_D);
  pump();
  engine_->runFrame(1.0 / 60.0);
  EXPECT_FLOAT_EQ(input().acceleration().x, static_cast<float>(KeyboardTilt::kKick) * 1.25f);
  key(SDL_KEYUP, SDL_SCANCODE_D);
  motion_.reset();
  source_.reset();
  pump();
  EXPECT_EQ(input().tiltSource(), TiltSource::Sensor) << "an accelerometer and no state: it reports";
}

TEST_F(SdlInputSourceTest, F11TogglesFullscreen) {
  auto fullscreen = [this] { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; };
  ASSERT_FALSE(fullscreen());
  key(SDL_KEYDOWN, SDL_SCANCODE_F11);
  pump();
  EXPECT_TRUE(fullscreen());
  EXPECT_TRUE(source().frameEvents().empty());  // the window's key, not the game's
  key(SDL_KEYDOWN, SDL_SCANCODE_F11, true);     // held: no second toggle
  key(SDL_KEYUP, SDL_SCANCODE_F11);
  pump();
  EXPECT_TRUE(fullscreen());
  key(SDL_KEYDOWN, SDL_SCANCODE_F11);
  pump();
  EXPECT_FALSE(fullscreen());
}

TEST_F(SdlInputSourceTest, AHotPluggedGamepadSteersWithItsStickAndPressesWithItsButtons) {
  // SDL drops stick motion while none of the app's windows has focus; the test window never does.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  source(true);
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  if (device < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
  pump();
  if (!source().hasGamepad()) {
    SDL_JoystickDetachVirtual(device);
    GTEST_SKIP() << "the virtual joystick is not seen as a game controller here";
  }
  SDL_Joystick* js = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(js, nullptr);
  SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  pump();
  EXPECT_EQ(input().deviceAcceleration().x, 1.0f);
  SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTX, 1000);  // in the dead zone
  pump();
  EXPECT_EQ(input().deviceAcceleration().x, 0.0f);

  // Each button as the game's key, held while the button is.
  const std::pair<SDL_GameControllerButton, Key> buttons[] = {
      {SDL_CONTROLLER_BUTTON_A, Key::PadA},
      {SDL_CONTROLLER_BUTTON_B, Key::Escape},
      {SDL_CONTROLLER_BUTTON_START, Key::PadStart},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::PadUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::PadDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::PadLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::PadRight},
  };
  for (const auto& [button, k] : buttons) {
    SDL_JoystickSetVirtualButton(js, button, 1);
    pump();
    EXPECT_TRUE(input().keyDown(k)) << button;
    EXPECT_TRUE(input().keyHeld(k)) << button;
    SDL_JoystickSetVirtualButton(js, button, 0);
    pump();
    EXPECT_FALSE(input().keyHeld(k)) << button;
  }
  SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_X, 1);  // not one of the game's
  pump();
  EXPECT_TRUE(source().frameEvents().empty());

  // A second pad, opened by someone else: its buttons are not the game's keys.
  const int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(second, 0) << SDL_GetError();
  SDL_GameController* other = SDL_GameControllerOpen(second);
  ASSERT_NE(other, nullptr) << SDL_GetError();
  pump();
  SDL_JoystickSetVirtualButton(SDL_GameControllerGetJoystick(other), SDL_CONTROLLER_BUTTON_A, 1);
  pump();
  EXPECT_FALSE(input().keyHeld(Key::PadA)) << "the second pad's button";
  SDL_GameControllerClose(other);
  SDL_JoystickDetachVirtual(second);

  SDL_JoystickDetachVirtual(device);
  pump();
  EXPECT_FALSE(source().hasGamepad());
}

}  // namespace
}  // namespace zibbly
