#include <gtest/gtest.h>

#include "platform/audio/AudioSource.hpp"
#include "platform/audio/SoundBank.hpp"
#include "run/Tile.hpp"
#include "shared/SoundEffect.hpp"
#include "support/GameFixture.hpp"

namespace zibbly::test {
namespace {

// The scene's shared effects: one bank in SoundEffect's order, which the
// effects switch silences through its bus, not by hiding it.
TEST(SoundEffects, TheSharedPlayerPlaysEachEffectAndTheSwitchSilencesItThroughTheEffectsBus) {
  auto backend = std::make_unique<SilentAudioBackend>();
  const SilentAudioBackend& device = *backend;
  GameFixture g({}, std::move(backend));
  g.load();
  g.frames(1);
  SoundBank& sfx = *g.comp<Tile>("Tile").sfx;
  ASSERT_EQ(sfx.clips.size(), kSoundEffectClips.size());
  for (std::size_t i = 0; i < kSoundEffectClips.size(); ++i) EXPECT_EQ(sfx.clips[i].name, kSoundEffectClips[i]);
  const float level = sfx.gameObject().getComponent<AudioSource>()->volume;

  // The newest voice's volume as the device hears it.
  auto heard = [&] {
    float v = -1;
    for (int i = 0; i < AudioBackend::kVoices; ++i)
      if (device.voice(i).playing && device.voice(i).clipId == sfx.clips[0].id) v = device.voice(i).volume;
    return v;
  };
  const int before = g.audio().playCount("jump");
  g.engine.callHandler("mutesfx");
  EXPECT_FALSE(g.obj("SFXManager").activeSelf()) << "the switch still hides its object";
  sfx.play(SoundEffect::Jump);
  EXPECT_EQ(g.audio().playCount("jump"), before + 1);
  EXPECT_EQ(heard(), 0.0f) << "played, but silent";
  g.engine.callHandler("onsfx");
  EXPECT_FLOAT_EQ(heard(), level) << "the same jump, heard again";
}

}  // namespace
}  // namespace zibbly::test
