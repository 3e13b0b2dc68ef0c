// A bank of clips played by index through its object's source.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "AudioTestKit.hpp"
#include "platform/audio/SoundBank.hpp"

namespace zibbly {
namespace {

using namespace audio_test;
using SoundBankTest = AudioFixture;

enum class Sound { Tap, Whoosh };

TEST_F(SoundBankTest, ClipsPlayByIndexAsOverlappingOneShotsAndStopAllCutsEveryOne) {
  AudioSource& src = source("Bank");
  src.volume = 0.5f;
  auto& bank = src.gameObject().addComponent<SoundBank>();
  bank.clips = {clip("tap", 1.0), clip("whoosh", 2.0)};
  bank.play(Sound::Tap);
  bank.play(Sound::Tap);  // two quick ones overlap
  bank.play(std::size_t{1});
  EXPECT_EQ(audio_->playingVoices(), 3);
  EXPECT_EQ(audio_->playCount("tap"), 2);
  EXPECT_EQ(audio_->playCount("whoosh"), 1);
  EXPECT_FLOAT_EQ(silent_->voice(2).volume, 0.5f) << "at the source's volume";
  EXPECT_FALSE(src.isPlaying()) << "one-shots, not the source's main clip";
  bank.stopAll();
  EXPECT_EQ(audio_->playingVoices(), 0) << "whichever clip each voice played";

  EXPECT_THROW(bank.play(std::size_t{2}), std::out_of_range);
  auto& bare = engine_.scene().createObject("No source").addComponent<SoundBank>();
  bare.clips = bank.clips;
  EXPECT_THROW(bare.play(Sound::Whoosh), MissingReferenceError);
  bare.stopAll();  // nothing to stop
}

// A clip's pitch varies from one play to the next as its variation says;
// a clip without one plays as recorded. The draws are the bank's own: the
// game's random generator is left as it was.
TEST_F(SoundBankTest, EachClipPlaysAtThePitchItsVariationGives) {
  AudioSource& src = source("Bank");
  auto& bank = src.gameObject().addComponent<SoundBank>();
  bank.clips = {clip("tap", 1.0), clip("whoosh", 2.0)};
  bank.variations.resize(1);
  bank.variations[0].spread = 1.0f;
  const std::uint32_t gameDraw = Random(engine_.random()).next();
  std::vector<float> taps;
  for (int i = 0; i < 8; ++i) {
    bank.play(Sound::Tap);
    taps.push_back(silent_->voice(i).pitch);
  }
  bank.play(Sound::Whoosh);
  EXPECT_FLOAT_EQ(silent_->voice(8).pitch, 1.0f);
  EXPECT_GT(*std::max_element(taps.begin(), taps.end()), *std::min_element(taps.begin(), taps.end()));
  for (float p : taps) {
    EXPECT_LE(p, PitchVariation::rateOf(1.0f) + 1e-5f);
    EXPECT_GE(p, PitchVariation::rateOf(-1.0f) - 1e-5f);
  }
  EXPECT_EQ(Random(engine_.random()).next(), gameDraw);
}

}  // namespace
}  // namespace zibbly
