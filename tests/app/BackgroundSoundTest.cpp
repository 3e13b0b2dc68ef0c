// The game put away falls silent: what played then plays on when it is back,
// and what the player had switched off stays off.
#include <gtest/gtest.h>

#include "app/BackgroundSound.hpp"
#include "menu/MenuController.hpp"
#include "platform/audio/AudioSource.hpp"
#include "shared/HandlerNames.hpp"
#include "support/GameFixture.hpp"

namespace zibbly::test {
namespace {

TEST(BackgroundSound, PutAwayEverySoundPausesAndComesBackAsItWas) {
  for (const bool musicOn : {true, false}) {
    SCOPED_TRACE(musicOn ? "music on" : "music off");
    GameFixture f;
    f.engine.addSystem(std::make_unique<BackgroundSound>());
    f.load();
    f.frames(2);
    if (!musicOn) {
      ASSERT_TRUE(f.engine.callHandler(handlers::kMusicOff));
    }
    const AudioSource& music = *f.engine.scene().liveComponents<MenuController>().front()->music;
    const AudioSource& loop = *f.engine.scene().liveComponents<MenuController>().front()->effectLoop;
    ASSERT_EQ(music.isPlaying(), musicOn);
    ASSERT_TRUE(loop.isPlaying());
    f.engine.setApplicationPaused(true);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_FALSE(loop.isPlaying());
    f.engine.setApplicationPaused(false);
    EXPECT_EQ(music.isPlaying(), musicOn);
    EXPECT_TRUE(loop.isPlaying());
  }
}

}  // namespace
}  // namespace zibbly::test
