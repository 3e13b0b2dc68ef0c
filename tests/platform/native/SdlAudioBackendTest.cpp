// The SDL audio path, headless: SDL's dummy driver consumes samples in real
// time without a device, so voices really play, pause and stop here.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/audio/AudioTestKit.hpp"
#include "platform/native/SdlAudioBackend.hpp"

namespace zibbly {
namespace {

using namespace audio_test;

/// Sets SDL_AUDIODRIVER for the scope of a test and puts the old value back.
class DriverEnv {
 public:
  explicit DriverEnv(const char* value) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
    setenv("SDL_AUDIODRIVER", value, 1);
  }
  ~DriverEnv() {
    if (old_)
      setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
  }

 private:
  std::optional<std::string> old_;
};

TEST(SdlAudioBackendTest, OpensAfterTheFirstFrameAndPlaysPausesAndStops) {
  DriverEnv env("dummy");
  Engine engine(std::make_unique<MemoryPrefStore>(), quietLog());
  auto owned = std::make_unique<SdlAudioBackend>(quietLog());
  SdlAudioBackend& backend = *owned;
  AudioSystem& audio = engine.addSystem(std::make_unique<AudioSystem>(std::move(owned)));
  audio.setAssets(AssetLibrary::standard());
  engine.registerScene("T", [](Engine&) {});
  engine.loadSceneNow("T");

  AudioSource& src = engine.scene().createObject("Player").addComponent<AudioSource>();
  src.clip = audio.loadClip("music");
  const AudioClip coin = audio.loadClip("coin");
  src.play();
  src.playOneShot(coin, 0.5f);
  const int music = 0, shot = 1;
  // Nothing is opened before the first frame, but what was started is kept.
  EXPECT_FALSE(backend.isOpen());
  EXPECT_EQ(backend.name(), "sdl (not open yet)");
  engine.runFrame(1.0 / 60);
  EXPECT_FALSE(backend.isOpen());
  engine.runFrame(1.0 / 60);
  ASSERT_TRUE(backend.isOpen());
  EXPECT_EQ(backend.name(), "sdl (dummy)");
  EXPECT_GT(backend.rate(), 0);
  EXPECT_TRUE(backend.playing(music));
  EXPECT_TRUE(backend.playing(shot));
  EXPECT_EQ(backend.volume(music), AudioMixer::kMaxVolume);
  EXPECT_EQ(backend.volume(shot), AudioMixer::kMaxVolume / 2);

  src.setVolume(0.5f);
  EXPECT_EQ(backend.volume(music), AudioMixer::kMaxVolume / 2);
  EXPECT_EQ(backend.volume(shot), AudioMixer::kMaxVolume / 4);

  src.pause();
  EXPECT_TRUE(backend.paused(music));
  EXPECT_TRUE(backend.paused(shot));
  src.play();
  EXPECT_FALSE(backend.paused(music)) << "a restart plays at once";
  EXPECT_TRUE(backend.playing(music));

  // The coin ends by the engine's clock (0.32 s), and its voice is freed.
  src.unPause();
  for (int i = 0; i < 20; ++i) engine.runFrame(1.0 / 60);
  EXPECT_FALSE(backend.playing(shot));
  EXPECT_TRUE(backend.playing(music));
  EXPECT_TRUE(src.isPlaying());

  src.stop();
  EXPECT_FALSE(backend.playing(music));
}

TEST(SdlAudioBackendTest, AClipLoadedBeforeTheDeviceOpensIsDecodedWhenItOpens) {
  DriverEnv env("dummy");
  SdlAudioBackend backend(quietLog());
  ASSERT_EQ(backend.load(7, pcmWav(2.0)), "");
  backend.start(0, 7, false, 1.0f);
  backend.open();
  ASSERT_TRUE(backend.isOpen());
  // The dummy driver mixes a buffer every ~23 ms: a clip left without its
  // samples would have ended by now, a 2 s one plays on.
  SDL_Delay(200);
  EXPECT_TRUE(backend.playing(0));
}

TEST(SdlAudioBackendTest, WithNoDeviceItStaysSilentAndGivesSdlBack) {
  DriverEnv env("no-such-driver");
  const Uint32 before = SDL_WasInit(SDL_INIT_AUDIO);
  for (int round = 0; round < 2; ++round) {  // closing gives everything back: it tries again
    SCOPED_TRACE(round);
    SdlAudioBackend backend(quietLog());
    backend.open();
    EXPECT_FALSE(backend.isOpen());
    EXPECT_EQ(backend.driver(), "") << "no restart on another driver";
    EXPECT_EQ(backend.name(), "sdl (no device)");
    // The calls still keep the voices' state.
    ASSERT_EQ(backend.load(7, pcmWav(0.5)), "");
    backend.start(0, 7, true, 0.25f);
    EXPECT_TRUE(backend.playing(0));
    EXPECT_EQ(backend.volume(0), 32);
    backend.start(1, 99, false, 1.0f);  // an unknown clip plays nothing
    EXPECT_FALSE(backend.playing(1));
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), before);
}

TEST(SdlAudioBackendTest, DecodesAtTheFilesRateToSixteenBits) {
  PcmClip clip;
  // 8-bit unsigned stereo at 11025 Hz: two frames.
  const std::string wav = riff(fmtChunk(1, 2, 11025, 8) + chunk("data", std::string{'\x80', '\xFF', '\x00', '\x80'}));
  ASSERT_EQ(SdlAudioBackend::decode(wav, clip), "");
  EXPECT_EQ(clip.rate, 11025);
  EXPECT_EQ(clip.channels, 2);
  ASSERT_EQ(clip.samples.size(), 4u);
  EXPECT_EQ(clip.samples[0], 0);
  EXPECT_GT(clip.samples[1], 32000);
  EXPECT_LT(clip.samples[2], -32000);
  EXPECT_EQ(clip.samples[3], 0);

  PcmClip bad;
  EXPECT_NE(SdlAudioBackend::decode("not a wav file", bad), "");
}

}  // namespace
}  // namespace zibbly
