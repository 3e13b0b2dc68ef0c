// The pitches the browser's mixer plays: copies of a clip resampled in
// steps of a quarter semitone.

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/PitchShift.hpp"

namespace zibbly {
namespace {

TEST(PitchShiftTest, ACopyAtAPitchIsResampledToLastThatMuchShorter) {
  PcmClip ramp;
  ramp.rate = 22050;
  // Nine samples have eight gaps, and the gaps are what scale: pitch 2 leaves 8 / 2 + 1 = 5
  // samples and pitch 0.5 gives 8 / 0.5 + 1 = 17, with both ends kept.
  for (int i = 0; i <= 8; ++i) ramp.samples.push_back(static_cast<std::int16_t>(i * 100));
  struct Case {
    double pitch;
    std::vector<std::int16_t> samples;
  };
  const Case cases[] = {
      {2.0, {0, 200, 400, 600, 800}},
      {0.5, {0, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600, 650, 700, 750, 800}},
      {1.0, {0, 100, 200, 300, 400, 500, 600, 700, 800}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    const auto out = pitchshift::resampled(ramp, c.pitch);
    EXPECT_EQ(out->rate, 22050);
    EXPECT_EQ(out->samples, c.samples);
  }
  // Three left/right frames: the step of two counts whole frames, keeping the first and third, so
  // the channels stay paired.
  PcmClip stereo{{10, -10, 20, -20, 30, -30}, 2, 44100};
  EXPECT_EQ(pitchshift::resampled(stereo, 2.0)->samples, (std::vector<std::int16_t>{10, -10, 30, -30}));
  EXPECT_TRUE(pitchshift::resampled(PcmClip{}, 2.0)->samples.empty());
}

TEST(PitchShiftTest, PitchesGoToTheNearestQuarterSemitone) {
  EXPECT_EQ(pitchshift::stepOf(1.0f), 0);
  EXPECT_EQ(pitchshift::stepOf(2.0f), 48);
  EXPECT_EQ(pitchshift::stepOf(0.5f), -48);
  // 12 * log2(1.0116) is about 0.2 semitones, or 0.8 of a step, which rounds to 1.
  EXPECT_EQ(pitchshift::stepOf(1.0116f), 1) << "a fifth of a semitone up";
  // Zero and negative pitches have no logarithm; they take step 0, the recorded pitch.
  EXPECT_EQ(pitchshift::stepOf(0.0f), 0);
  EXPECT_EQ(pitchshift::stepOf(-3.0f), 0);
  for (int step : {-13, 0, 7, 48})
    EXPECT_EQ(pitchshift::stepOf(static_cast<float>(pitchshift::pitchOfStep(step))), step);
}

}  // namespace
}  // namespace zibbly
