// The settings' tilt rows in the real game scene: the defaults write nothing
// and steer as the tilt reads; the strength steps and "level here" are kept
// under the game's own keys and act on the input's tilt at once and at the
// next start; without a sensor, "level here" does not press and says why.
#include <gtest/gtest.h>

#include <cmath>

#include "menu/TiltControls.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "shared/HandlerNames.hpp"
#include "shared/PrefKeys.hpp"
#include "support/GameFixture.hpp"

namespace zibbly::test {
namespace {

struct Tilt : GameFixture {
  void open() {
    load();
    frames(2);
    ASSERT_TRUE(engine.callHandler(handlers::kOpenSettings));
    frames(1);
  }
  const TiltCalibration& calibration() { return engine.input().tiltCalibration(); }
  bool stored(const char* key) { return engine.prefs().has(key); }
  const std::string& text(const char* name) { return comp<Text>(name).text; }
};

TEST(TiltControls, TheDefaultsWriteNothingAndChangeNothing) {
  Tilt f;
  f.open();
  f.frames(60);
  EXPECT_FALSE(f.stored(prefkeys::kTiltSensitivity));
  EXPECT_FALSE(f.stored(prefkeys::kTiltLevel));
  EXPECT_EQ(f.calibration().gain, 1.0f);
  EXPECT_EQ(f.calibration().level, 0.0f);
  EXPECT_EQ(f.text("tiltSensitivity"), "3");
  for (const PrefEntry& e : f.engine.prefs().entries())
    EXPECT_NE(e.key.rfind(prefkeys::kOwnPrefix, 0), 0u) << e.key << " written untouched";
}

TEST(TiltControls, TheStrengthStepsBetweenItsEndsAndIsKept) {
  Tilt f;
  f.open();
  struct Step {
    const char* handler;
    int stored;
    float gain;
  } steps[] = {{handlers::kTiltLessSensitive, 2, 0.8f}, {handlers::kTiltLessSensitive, 1, 0.6f},
               {handlers::kTiltLessSensitive, 1, 0.6f}, {handlers::kTiltMoreSensitive, 2, 0.8f},
               {handlers::kTiltMoreSensitive, 3, 1.0f}, {handlers::kTiltMoreSensitive, 4, 1.25f},
               {handlers::kTiltMoreSensitive, 5, 1.6f}, {handlers::kTiltMoreSensitive, 5, 1.6f}};
  for (const Step& s : steps) {
    ASSERT_TRUE(f.engine.callHandler(s.handler));
    EXPECT_EQ(f.engine.prefs().getInt(prefkeys::kTiltSensitivity), s.stored);
    EXPECT_FLOAT_EQ(f.calibration().gain, s.gain);
    EXPECT_EQ(f.text("tiltSensitivity"), std::to_string(s.stored));
    EXPECT_EQ(f.comp<Button>("tiltMore").interactable, s.stored < 5);
    EXPECT_EQ(f.comp<Button>("tiltLess").interactable, s.stored > 1);
  }
  // The next start applies what is kept, before the settings are opened.
  f.engine.input().setTiltCalibration({});
  f.load();
  f.frames(2);
  EXPECT_FLOAT_EQ(f.calibration().gain, 1.6f);
}

TEST(TiltControls, LevelHereTakesTheAngleHeldAsLevelOnlyWithASensor) {
  Tilt f;
  f.open();
  Input& in = f.engine.input();
  ASSERT_EQ(in.tiltSource(), TiltSource::Keys);
  EXPECT_FALSE(f.comp<Button>("tiltLevel").interactable);
  EXPECT_NE(f.text("tiltLevelNow").find("keys"), std::string::npos);
  f.engine.callHandler(handlers::kTiltLevelHere);
  EXPECT_FALSE(f.stored(prefkeys::kTiltLevel)) << "no sensor, no level";

  // A phone held 12 degrees to the right: that is level now.
  in.setTiltSource(TiltSource::Sensor);
  in.setAcceleration({std::sin(12.0f * 3.14159265f / 180.0f), 0, 0});
  f.frames(1);
  EXPECT_TRUE(f.comp<Button>("tiltLevel").interactable);
  ASSERT_TRUE(f.engine.callHandler(handlers::kTiltLevelHere));
  EXPECT_EQ(f.engine.prefs().getInt(prefkeys::kTiltLevel), 208);
  EXPECT_FLOAT_EQ(f.calibration().level, 0.208f);
  EXPECT_EQ(f.text("tiltLevelNow"), "Level: 12\xc2\xb0 right");
  // The sensor's readings now come with that level taken off: held so, the
  // tilt reads 0, and pressing again keeps the same level.
  in.setAcceleration({0, 0, 0});
  f.engine.callHandler(handlers::kTiltLevelHere);
  EXPECT_EQ(f.engine.prefs().getInt(prefkeys::kTiltLevel), 208);
  // Held too far off flat to steer from: the level stops at its limit.
  in.setAcceleration({0.9f, 0, 0});
  f.engine.callHandler(handlers::kTiltLevelHere);
  EXPECT_EQ(f.engine.prefs().getInt(prefkeys::kTiltLevel), 600);
  in.setTiltSource(TiltSource::Missing);
  f.frames(1);
  EXPECT_FALSE(f.comp<Button>("tiltLevel").interactable);
  EXPECT_NE(f.text("tiltLevelNow").find("touch"), std::string::npos);
}

}  // namespace
}  // namespace zibbly::test
