// The tilt sources that need no device: the keys' emulated tilt and the
// mappings of accelerometer and stick readings to g.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/app/SdlInputSource.hpp"
#include "platform/input/Input.hpp"
#include "platform/input/KeyboardTilt.hpp"

namespace zibbly {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The tilt after each of `frames` updates with the keys held as given.
std::vector<float> run(KeyboardTilt& t, bool left, bool right, int frames, double dt = kFrame) {
  std::vector<float> out;
  for (int i = 0; i < frames; ++i) out.push_back(t.update(left, right, dt));
  return out;
}

TEST(KeyboardTilt, AKickThenASteadyGlideThenAQuickStop) {
  KeyboardTilt t;
  EXPECT_FALSE(t.active());
  const auto held = run(t, false, true, 30);
  EXPECT_FLOAT_EQ(held[0], 0.08f);  // at once on the first frame
  for (std::size_t i = 1; i < held.size(); ++i) EXPECT_GE(held[i], held[i - 1]) << i;
  EXPECT_LT(held[10], 0.1f);
  EXPECT_FLOAT_EQ(held[12], 0.1f);  // the glide 0.2 s after the press
  EXPECT_FLOAT_EQ(held.back(), 0.1f);
  EXPECT_TRUE(t.active());

  const auto released = run(t, false, false, 4);
  EXPECT_GT(released[1], 0.0f);
  EXPECT_EQ(released[2], 0.0f);  // stopped 0.05 s after letting go
  EXPECT_FALSE(t.active());

  // Real time, not frames: with frames of 0.1 s the glide comes on the third.
  const auto slow = run(t, true, false, 3, 0.1);
  EXPECT_FLOAT_EQ(slow[1], -0.09f);
  EXPECT_FLOAT_EQ(slow[2], -0.1f);
  // Turning to the other key kicks the other way at once.
  EXPECT_FLOAT_EQ(t.update(false, true, kFrame), 0.08f);
  // Both held cancel out: back to 0, still steering while the keys are down.
  EXPECT_EQ(run(t, true, true, 3).back(), 0.0f);
  EXPECT_TRUE(t.active());
  // Keys held through a frame without time change nothing.
  for (double dt : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) EXPECT_EQ(t.update(false, true, dt), 0.0f);
}

TEST(KeyboardTilt, TheInputSteersByTheKeysWhileTheySteerElseByTheDevice) {
  Input in;
  in.setAcceleration({0.3f, 0.0f, 9.8f});
  in.advanceFrame(kFrame);
  EXPECT_EQ(in.acceleration(), Vec3(0.3f, 0.0f, 9.8f));
  in.keyPressed(Key::A);
  in.advanceFrame(kFrame);
  EXPECT_EQ(in.acceleration(), Vec3(-0.08f, 0.0f, 0.0f));
  EXPECT_EQ(in.deviceAcceleration(), Vec3(0.3f, 0.0f, 9.8f));
  in.keyReleased(Key::A);
  in.keyPressed(Key::D);
  in.advanceFrame(kFrame);
  EXPECT_FLOAT_EQ(in.acceleration().x, 0.08f);
  in.keyReleased(Key::D);
  for (int i = 0; i < 3; ++i) in.advanceFrame(kFrame);
  EXPECT_EQ(in.acceleration(), Vec3(0.3f, 0.0f, 9.8f));  // the keys have let go: the device again
}

TEST(TiltMapping, AccelerometerAndStick) {
  // The reading points away from the earth: with the right edge down it leans toward -x.
  EXPECT_FLOAT_EQ(SdlInputSource::tiltFromAccelerometer(-SDL_STANDARD_GRAVITY), 1.0f);
  EXPECT_FLOAT_EQ(SdlInputSource::tiltFromAccelerometer(SDL_STANDARD_GRAVITY / 2), -0.5f);
  EXPECT_FLOAT_EQ(SdlInputSource::tiltFromAccelerometer(0.0f), 0.0f);

  struct Case {
    Sint16 axis;
    float tilt;
  };
  const Case cases[] = {
      {0, 0.0f},     {6553, 0.0f},    {-6553, 0.0f},  // inside the dead zone
      {19660, 0.5f}, {-19660, -0.5f},                 // 60% travel: halfway out of the dead zone
      {32767, 1.0f}, {-32768, -1.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(SdlInputSource::tiltFromStick(c.axis), c.tilt, 1e-4f) << c.axis;
}

}  // namespace
}  // namespace zibbly
