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

/// Frames until every clip's samples have reached the backend.
void framesUntilDecoded(Engine& engine, AudioSystem& audio) {
  for (int i = 0; i < 600 && audio.clipsDecoding() > 0; ++i) engine.runFrame(1.0 / 60);
  ASSERT_EQ(audio.clipsDecoding(), 0u);
}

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
  src.loop = true;
  const AudioClip coin = audio.loadClip("coin");
  src.play();
  src.playOneShot(coin, 0.5f);
  const int music = 0, shot = 1;
  // Nothing is opened before the first frame, nor decoded, but what was started is kept.
  EXPECT_FALSE(backend.isOpen());
  EXPECT_EQ(backend.name(), "sdl (not open yet)");
  engine.runFrame(1.0 / 60);
  EXPECT_FALSE(backend.isOpen());
  EXPECT_EQ(audio.clipsDecoding(), 2u);
  engine.runFrame(1.0 / 60);
  ASSERT_TRUE(backend.isOpen());
  EXPECT_EQ(backend.name(), "sdl (dummy)");
  EXPECT_GT(backend.rate(), 0);
  framesUntilDecoded(engine, audio);
  // The music came in late and plays; the coin would have been late: left out.
  EXPECT_TRUE(backend.playing(music));
  EXPECT_FALSE(backend.playing(shot));
  EXPECT_EQ(backend.volume(music), AudioMixer::kMaxVolume);
  for (int i = 0; i < 22; ++i) engine.runFrame(1.0 / 60);  // the left-out coin's time is over
  src.playOneShot(coin, 0.5f);
  EXPECT_TRUE(backend.playing(shot));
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

  // The coin ends by the engine's clock (0.35 s), and its voice is freed.
  src.unPause();
  for (int i = 0; i < 22; ++i) engine.runFrame(1.0 / 60);
  EXPECT_FALSE(backend.playing(shot));
  EXPECT_TRUE(backend.playing(music));
  EXPECT_TRUE(src.isPlaying());

  src.stop();
  EXPECT_FALSE(backend.playing(music));
}

TEST(SdlAudioBackendTest, SamplesGivenBeforeTheDeviceOpensPlayWhenItOpens) {
  DriverEnv env("dummy");
  SdlAudioBackend backend(quietLog());
  EXPECT_TRUE(backend.needsSamples()) << "until the device has been tried";
  auto pcm = std::make_shared<PcmClip>();
  pcm->rate = 8000;
  pcm->samples.assign(16000, 1000);  // 2 s
  backend.addClip(7, pcm);
  backend.start(0, 7, false, 1.0f, 1.0f);
  backend.open();
  ASSERT_TRUE(backend.isOpen());
  // The dummy driver mixes a buffer every ~23 ms: a clip left without its
  // samples would have ended by now, a 2 s one plays on.
  SDL_Delay(200);
  EXPECT_TRUE(backend.playing(0));
}

TEST(SdlAudioBackendTest, WithNoDeviceItStaysSilentWantsNoSamplesAndGivesSdlBack) {
  DriverEnv env("no-such-driver");
  const Uint32 before = SDL_WasInit(SDL_INIT_AUDIO);
  for (int round = 0; round < 2; ++round) {  // closing gives everything back: it tries again
    SCOPED_TRACE(round);
    SdlAudioBackend backend(quietLog());
    backend.open();
    EXPECT_FALSE(backend.isOpen());
    EXPECT_FALSE(backend.needsSamples()) << "nothing would be heard: no decoding for it";
    EXPECT_EQ(backend.driver(), "") << "no restart on another driver";
    EXPECT_EQ(backend.name(), "sdl (no device)");
    // The calls still keep the voices' state.
    backend.addClip(7, std::make_shared<PcmClip>(PcmClip{std::vector<std::int16_t>(4000), 1, 8000}));
    backend.start(0, 7, true, 0.25f, 1.0f);
    EXPECT_TRUE(backend.playing(0));
    EXPECT_EQ(backend.volume(0), 32);
    backend.start(1, 99, false, 1.0f, 1.0f);  // an unknown clip plays nothing
    EXPECT_FALSE(backend.playing(1));
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), before);
}

}  // namespace
}  // namespace zibbly
