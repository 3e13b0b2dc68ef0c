// The SDL_mixer path, headless: SDL's dummy driver consumes samples in real
// time without a device, so channels really play, pause and halt here.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "AudioTestKit.hpp"
#include "platform/audio/MixerAudioBackend.hpp"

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

TEST(MixerAudioBackendTest, PlaysPausesAndStopsOnTheDummyDriver) {
  DriverEnv env("dummy");
  Engine engine(std::make_unique<MemoryPrefStore>(), quietLog());
  auto backend = std::make_unique<MixerAudioBackend>(quietLog());
  ASSERT_TRUE(backend->isOpen());
  EXPECT_EQ(backend->name(), "mixer (dummy)");
  AudioSystem& audio = engine.addSystem(std::make_unique<AudioSystem>(std::move(backend)));
  audio.setAssets(AssetLibrary::standard());
  engine.registerScene("T", [](Engine&) {});
  engine.loadSceneNow("T");

  AudioSource& src = engine.scene().createObject("Player").addComponent<AudioSource>();
  src.clip = audio.loadClip("music");
  const AudioClip coin = audio.loadClip("coin");
  src.play();
  src.playOneShot(coin, 0.5f);
  const int music = MixerAudioBackend::channelOf(0), shot = MixerAudioBackend::channelOf(1);
  EXPECT_EQ(Mix_Playing(-1), 2);
  EXPECT_EQ(Mix_Volume(music, -1), MIX_MAX_VOLUME);
  EXPECT_EQ(Mix_Volume(shot, -1), MIX_MAX_VOLUME / 2);

  src.setVolume(0.5f);
  EXPECT_EQ(Mix_Volume(music, -1), MIX_MAX_VOLUME / 2);
  EXPECT_EQ(Mix_Volume(shot, -1), MIX_MAX_VOLUME / 4);

  src.pause();
  EXPECT_TRUE(Mix_Paused(music));
  EXPECT_TRUE(Mix_Paused(shot));
  src.play();
  EXPECT_FALSE(Mix_Paused(music)) << "a restart plays at once";
  EXPECT_TRUE(Mix_Playing(music));

  // The coin ends by the engine's clock (0.32 s), and its channel is freed.
  src.unPause();
  for (int i = 0; i < 20; ++i) engine.runFrame(1.0 / 60);
  EXPECT_FALSE(Mix_Playing(shot));
  EXPECT_TRUE(Mix_Playing(music));
  EXPECT_TRUE(src.isPlaying());

  src.stop();
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST(MixerAudioBackendTest, FallsBackToTheDummyDriverWhenTheDefaultFails) {
  DriverEnv env("no-such-driver");
  const Uint32 before = SDL_WasInit(SDL_INIT_AUDIO);
  for (int round = 0; round < 2; ++round) {  // closing gives everything back: it opens again
    SCOPED_TRACE(round);
    MixerAudioBackend backend(quietLog());
    ASSERT_TRUE(backend.isOpen());
    EXPECT_EQ(backend.driver(), "dummy");
    const AudioClip none{};
    backend.start(0, none.id, false, 1.0f);  // an unknown clip plays nothing
    EXPECT_EQ(Mix_Playing(-1), 0);
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), before);
}

}  // namespace
}  // namespace zibbly
