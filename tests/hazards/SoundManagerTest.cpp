#include <gtest/gtest.h>

#include "hazards/SoundManager.hpp"
#include "support/GameFixture.hpp"

namespace zibbly::test {
namespace {

TEST(SoundManager, EffectsOverlapStopCutsThemAllAndAnInactivePlayerIsSilent) {
  GameFixture g;
  g.load();
  g.frames(1);
  auto& sfx = g.comp<SoundManager>("SFXManager");
  const int before = g.audio().playingVoices();
  sfx.playSFX(SoundEffect::Jump);
  sfx.playSFX(SoundEffect::Jump);  // two quick bounces: two overlapping jump sounds
  sfx.playSFX(SoundEffect::PlatformFalls);
  EXPECT_EQ(g.audio().playingVoices(), before + 3);
  EXPECT_EQ(g.audio().playCount("jump"), 2);
  sfx.stopSFX();
  EXPECT_EQ(g.audio().playingVoices(), before);
  // Effects switched off: the object is inactive and nothing sounds.
  sfx.gameObject().setActive(false);
  sfx.playSFX(SoundEffect::Flight);
  EXPECT_EQ(g.audio().playCount("flight"), 0);
}

}  // namespace
}  // namespace zibbly::test
