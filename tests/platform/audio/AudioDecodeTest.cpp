// When a device wants samples: loading reads headers alone, the decoding
// happens after the first frame, and sounds asked for before their samples
// are there keep the engine's state exactly as the silent backend does.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "AudioTestKit.hpp"

namespace zibbly {
namespace {

using namespace audio_test;

/// The silent backend, but wanting samples as a device does: it keeps what
/// it is given, in order.
class SampledBackend : public SilentAudioBackend {
 public:
  bool needsSamples() const override { return true; }
  void addClip(std::uint32_t clipId, std::shared_ptr<const PcmClip> samples) override {
    order.push_back(clipId);
    clips[clipId] = std::move(samples);
  }
  std::vector<std::uint32_t> order;
  std::map<std::uint32_t, std::shared_ptr<const PcmClip>> clips;
};

struct DecodeRun {
  explicit DecodeRun(std::unique_ptr<AudioBackend> backend) {
    audio = &engine.addSystem(std::make_unique<AudioSystem>(std::move(backend)));
    audio->setAssets(AssetLibrary::standard());
    engine.registerScene("T", [](Engine&) {});
    engine.loadSceneNow("T");
  }
  AudioSource& source(const char* name, const AudioClip& clip, bool loop) {
    AudioSource& s = engine.scene().createObject(name).addComponent<AudioSource>();
    s.clip = clip;
    s.loop = loop;
    return s;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(1.0 / 60);
  }
  int framesUntilDecoded() {
    int n = 0;
    for (; n < 600 && audio->clipsDecoding() > 0; ++n) frames(1);
    return n;
  }
  Engine engine{std::make_unique<MemoryPrefStore>(), quietLog()};
  AudioSystem* audio = nullptr;
};

TEST(AudioDecodeTest, LoadingReadsHeadersAloneAndTheSamplesFollowFromTheSecondFrame) {
  auto owned = std::make_unique<SampledBackend>();
  SampledBackend& device = *owned;
  DecodeRun r(std::move(owned));
  const AudioClip jump = r.audio->loadClip("jump");  // decoded in a fraction of a millisecond
  const AudioClip music = r.audio->loadClip("music");
  EXPECT_NEAR(music.duration, 60.9524, 1e-4) << "the length, from the header";
  EXPECT_EQ(r.audio->clipsDecoding(), 2u);
  r.frames(1);
  EXPECT_TRUE(device.order.empty()) << "the first frame waits for no decoding";
  r.frames(1);
  EXPECT_EQ(device.order.size(), 1u) << "a few milliseconds a frame: the jump, not the whole minute of music";
  EXPECT_GT(r.framesUntilDecoded(), 0);
  ASSERT_EQ(device.clips.size(), 2u);
  for (const AudioClip& c : {music, jump}) {
    const PcmClip& pcm = *device.clips.at(c.id);
    EXPECT_NEAR(static_cast<double>(pcm.frames()) / pcm.rate, c.duration, 1e-4) << c.name;
  }

  // Without a device that wants them, nothing is ever decoded: a headless run
  // has every clip ready at once.
  DecodeRun silent(std::make_unique<SilentAudioBackend>());
  silent.audio->loadClip("music");
  EXPECT_EQ(silent.audio->clipsDecoding(), 0u);
}

TEST(AudioDecodeTest, ASoundAskedForEarlyKeepsItsStateALoopIsHeardOnceReadyAndAOneShotIsLeftOut) {
  auto owned = std::make_unique<SampledBackend>();
  SampledBackend& device = *owned;
  DecodeRun r(std::move(owned));
  DecodeRun silent(std::make_unique<SilentAudioBackend>());
  const AudioClip music = r.audio->loadClip("music");
  const AudioClip menu = r.audio->loadClip("menu_effect");
  const AudioClip jump = r.audio->loadClip("jump");
  AudioSource& loop = r.source("Loop", menu, true);       // voice 0
  AudioSource& paused = r.source("Paused", music, true);  // voice 1
  AudioSource& shot = r.source("Shot", {}, false);        // voice 2
  AudioSource& silentLoop = silent.source("Loop", silent.audio->loadClip("menu_effect"), true);
  loop.play();
  paused.play();
  paused.pause();
  shot.playOneShot(jump);
  silentLoop.play();
  EXPECT_FALSE(device.voice(0).playing) << "no samples yet: nothing reaches the device";
  EXPECT_FALSE(device.voice(2).playing);
  EXPECT_TRUE(loop.isPlaying()) << "but the engine's state goes on as ever";

  const int waited = r.framesUntilDecoded();
  silent.frames(waited);
  EXPECT_EQ(device.order.front(), menu.id) << "a clip a sound waits for is decoded first";
  EXPECT_TRUE(device.voice(0).playing) << "a loop is heard once its samples are there";
  EXPECT_TRUE(device.voice(0).loop);
  EXPECT_TRUE(device.voice(1).playing);
  EXPECT_TRUE(device.voice(1).paused) << "and stays paused if it was";
  EXPECT_FALSE(device.voice(2).playing) << "a one-shot is left out rather than heard late";
  EXPECT_EQ(loop.time(), silentLoop.time()) << "positions as with the silent backend";

  // From now on everything starts at once.
  shot.playOneShot(jump);
  int jumps = 0;
  for (int v = 0; v < AudioBackend::kVoices; ++v) jumps += device.voice(v).playing && device.voice(v).clipId == jump.id;
  EXPECT_EQ(jumps, 1);
}

}  // namespace
}  // namespace zibbly
