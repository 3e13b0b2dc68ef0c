// The built-in player through the real game scene: it starts runs from the
// menu and climbs, and a new scene is a new course to it.

#include <gtest/gtest.h>

#include "app/Autopilot.hpp"
#include "platform/input/Input.hpp"
#include "run/GameManager.hpp"
#include "shared/HandlerNames.hpp"
#include "shared/PoolTags.hpp"
#include "support/GameFixture.hpp"

namespace zibbly {
namespace {

struct AutopilotRun : test::GameFixture {
  Autopilot pilot;

  GameManager& manager() { return *engine.scene().liveComponents<GameManager>().front(); }
  float height() { return obj(pooltags::kPlayerName).position().y; }
  bool running() { return !manager().isGamePaused && !manager().isGameOver; }
  /// Frames of play with the enemies kept out, so that only the climb can end a run.
  void play(int n) {
    for (int i = 0; i < n; ++i) {
      engine.input().beginFrame();
      pilot.step(engine);
      engine.runFrame(1.0 / 60.0);
      manager().settings.enemyProbability = 0;
      for (GameObject* o : engine.scene().objects())
        if (o->tag().rfind("EnemyType", 0) == 0 && o->activeSelf()) o->setActive(false);
    }
  }
};

// After a retry the course starts low again: the height it reached before
// is no yardstick. With the last run's best height kept, it would count
// itself stuck from the start and, thirty seconds on, give up and step off
// the course.
TEST(AutopilotTest, AfterARetryItClimbsAgain) {
  AutopilotRun g;
  g.load();
  g.play(60 * 60);
  ASSERT_TRUE(g.running()) << "the first run goes on";
  const float first = g.height();
  ASSERT_GT(first, 100.0f);
  g.manager().endGame();
  g.frames(30);
  ASSERT_TRUE(g.engine.callHandler(handlers::kRetry));
  g.frames(2);  // the reload, then the direct restart
  g.play(45 * 60);
  EXPECT_TRUE(g.running()) << "height " << g.height();
  EXPECT_GT(g.height(), 0.5f * first);
}

}  // namespace
}  // namespace zibbly
