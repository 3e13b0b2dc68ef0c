// The tilt sources that need no device: the keyboard ramp and the mappings
// of accelerometer and stick readings to g.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/input/KeyboardTilt.hpp"
#include "platform/input/SdlInputSource.hpp"

namespace zibbly {
namespace {

// Frames of `dt` until the tilt stops changing; checks it never leaves [-1, 1].
int framesToSettle(KeyboardTilt& t, bool left, bool right, double dt) {
  for (int n = 1; n <= 1000; ++n) {
    const float before = t.value();
    t.update(left, right, dt);
    EXPECT_LE(std::abs(t.value()), 1.0f);
    if (t.value() == before) return n - 1;
  }
  return -1;
}

TEST(KeyboardTilt, RampsToOneGAndBackAtThreeGPerSecond) {
  KeyboardTilt t;
  EXPECT_FALSE(t.active());
  EXPECT_EQ(framesToSettle(t, false, true, 1.0 / 60.0), 20);  // a third of a second
  EXPECT_EQ(t.value(), 1.0f);
  EXPECT_TRUE(t.active());

  EXPECT_EQ(framesToSettle(t, false, false, 1.0 / 60.0), 20);
  EXPECT_EQ(t.value(), 0.0f);
  EXPECT_FALSE(t.active());

  // Real time, not frames: ten frames of 0.1 s reach full tilt in four.
  EXPECT_EQ(framesToSettle(t, true, false, 0.1), 4);
  EXPECT_EQ(t.value(), -1.0f);
  // Both keys held cancel out and the tilt returns to 0; a hitch just lands on the target.
  t.update(true, true, 5.0);
  EXPECT_EQ(t.value(), 0.0f);
  EXPECT_TRUE(t.active());  // keys are still held
}

TEST(KeyboardTilt, IgnoresFramesWithoutTime) {
  KeyboardTilt t;
  t.update(false, true, 0.0);
  t.update(false, true, -1.0);
  t.update(false, true, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(t.value(), 0.0f);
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
