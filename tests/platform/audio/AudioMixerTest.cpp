// The mixer the SDL backend plays through: what it writes for the voices it
// holds, sample by sample.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.hpp"

namespace zibbly {
namespace {

// The defaults, one channel at 44100, match the mixer's output rate, so such a clip is played
// sample for sample with no interpolation.
std::shared_ptr<const PcmClip> pcm(std::vector<std::int16_t> samples, int channels = 1, int rate = 44100) {
  auto c = std::make_shared<PcmClip>();
  c->samples = std::move(samples);
  c->channels = channels;
  c->rate = rate;
  return c;
}

/// `frames` stereo frames of the mix, as left, right, left, right...
std::vector<int> mixed(AudioMixer& m, int frames) {
  // Filled with a value no case expects, so a sample that mix() leaves unwritten shows up. Silence
  // must be written as zeros.
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2, 12345);
  m.mix(out.data(), frames);
  return {out.begin(), out.end()};
}

// A mix to set up and the samples it should give. Volume runs up to 128, which leaves samples
// unchanged, so 64 turns 100 into 50.
struct MixCase {
  const char* what;
  std::vector<std::shared_ptr<const PcmClip>> voices;  // each started at `volume`
  int volume;
  int frames;
  std::vector<int> expected;
};

TEST(AudioMixerTest, WritesTheSumOfItsVoices) {
  // At half the output rate each frame moves half a sample on, so 0, 1000, 2000 comes out as 0,
  // 500, 1000, 1500, 2000. Two voices at 30000 sum to 60000, which is held at 32767, the most a
  // 16-bit sample can carry.
  const std::vector<MixCase> cases = {
      {"a mono clip at the output's rate passes unchanged to both sides",
       {pcm({100, -200, 300})},
       128,
       3,
       {100, 100, -200, -200, 300, 300}},
      {"half volume halves", {pcm({100, -200})}, 64, 2, {50, 50, -100, -100}},
      {"a stereo clip keeps its sides", {pcm({10, 20, 30, 40}, 2)}, 128, 2, {10, 20, 30, 40}},
      {"a clip at half the rate is interpolated between its samples",
       {pcm({0, 1000, 2000}, 1, 22050)},
       128,
       5,
       {0, 0, 500, 500, 1000, 1000, 1500, 1500, 2000, 2000}},
      {"two voices add", {pcm({1000}), pcm({-300})}, 128, 1, {700, 700}},
      {"a loud sum is clipped, not wrapped",
       {pcm({30000, -30000}), pcm({30000, -30000})},
       128,
       2,
       {32767, 32767, -32768, -32768}},
      {"nothing playing is silence", {}, 128, 2, {0, 0, 0, 0}},
  };
  for (const MixCase& c : cases) {
    SCOPED_TRACE(c.what);
    AudioMixer m(4);
    for (std::size_t i = 0; i < c.voices.size(); ++i) {
      m.addClip(static_cast<std::uint32_t>(i + 1), c.voices[i]);
      // Voice i plays clip i + 1: voices are counted from 0, while the clip ids used here start at
      // 1.
      m.start(static_cast<int>(i), static_cast<std::uint32_t>(i + 1), false, c.volume);
    }
    EXPECT_EQ(mixed(m, c.frames), c.expected);
  }
}

TEST(AudioMixerTest, VoicesEndLoopPauseAndPlayOnWhileSilent) {
  AudioMixer m(4);
  m.addClip(1, pcm({100, 200}));
  m.addClip(2, pcm({7, 8}));

  m.start(0, 1, false, 128);
  EXPECT_EQ(mixed(m, 3), (std::vector<int>{100, 100, 200, 200, 0, 0})) << "silence after the end";
  EXPECT_FALSE(m.playing(0));

  m.start(0, 1, true, 128);
  EXPECT_EQ(mixed(m, 3), (std::vector<int>{100, 100, 200, 200, 100, 100})) << "a loop starts over";
  EXPECT_TRUE(m.playing(0));

  // The loop has just played its first sample for the second time, so the 200 after resume() is
  // the next one in line. The silent frame in between did not move it on.
  m.pause(0);
  EXPECT_TRUE(m.paused(0));
  EXPECT_EQ(mixed(m, 1), (std::vector<int>{0, 0}));
  m.resume(0);
  EXPECT_EQ(mixed(m, 1), (std::vector<int>{200, 200})) << "a paused voice goes on where it stopped";

  // Turned down to nothing, a voice still moves on through its clip.
  m.start(1, 2, false, 0);
  // Ends the looping voice so that only voice 1 is heard. Its first frame, the 7, passes at volume
  // 0, and the 8 follows once it is turned up.
  m.stop(0);
  EXPECT_EQ(mixed(m, 1), (std::vector<int>{0, 0}));
  m.setVolume(1, 128);
  EXPECT_EQ(m.volume(1), 128);
  EXPECT_EQ(mixed(m, 1), (std::vector<int>{8, 8}));

  m.start(2, 99, false, 128);  // no such clip
  EXPECT_FALSE(m.playing(2));
  // This mixer has voices 0 to 3. Starting one outside that range, or with an unknown clip, does
  // nothing and does not throw.
  m.start(5, 1, false, 128);  // no such voice
  EXPECT_FALSE(m.playing(5));

  // A loop at another rate interpolates from its last sample towards its first.
  AudioMixer slow(1);
  slow.addClip(1, pcm({0, 1000}, 1, 22050));
  slow.start(0, 1, true, 128);
  // The fourth frame is at position 1.5, halfway from the last sample, 1000, back to the first, 0,
  // which gives 500.
  EXPECT_EQ(mixed(slow, 4), (std::vector<int>{0, 0, 500, 500, 1000, 1000, 500, 500}));
}

TEST(AudioMixerTest, AVoiceKeepsItsSamplesWhenItsClipIsReplaced) {
  AudioMixer m(1);
  m.addClip(1, pcm({100, 100, 100}));
  m.start(0, 1, false, 128);
  // Replacing the clip affects later starts only. The running voice holds on to the old samples,
  // and the start after it plays the 5.
  m.addClip(1, pcm({5}));
  EXPECT_EQ(mixed(m, 3), (std::vector<int>{100, 100, 100, 100, 100, 100}));
  m.start(0, 1, false, 128);
  EXPECT_EQ(mixed(m, 1), (std::vector<int>{5, 5}));
}

// A voice at another pitch goes through its clip that much faster (or
// slower), interpolating between samples, and ends when the clip does.
TEST(AudioMixerTest, AVoiceAtAPitchGoesThroughItsClipThatMuchFaster) {
  struct Case {
    const char* what;
    float pitch;
    std::vector<int> left;  // the left side of 6 frames
  };
  const Case cases[] = {
      {"an octave up: every other sample, then the end", 2.0f, {0, 2000, 4000, 0, 0, 0}},
      {"an octave down: halfway between each two", 0.5f, {0, 500, 1000, 1500, 2000, 2500}},
      {"as recorded", 1.0f, {0, 1000, 2000, 3000, 4000, 5000}},
      {"no number plays as recorded", std::nanf(""), {0, 1000, 2000, 3000, 4000, 5000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioMixer m(1);
    m.addClip(1, pcm({0, 1000, 2000, 3000, 4000, 5000}));
    m.start(0, 1, false, 128, c.pitch);
    const std::vector<int> out = mixed(m, 6);
    std::vector<int> left;
    for (std::size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
    EXPECT_EQ(left, c.left);
  }
}

}  // namespace
}  // namespace zibbly
