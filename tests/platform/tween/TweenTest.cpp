// The tweening facility: the easing curves and the timing of world-space
// moves at the fixed 1/60 s frames of a headless run.

#include <gtest/gtest.h>

#include <spdlog/logger.h>
#include <spdlog/sinks/null_sink.h>

#include <memory>
#include <stdexcept>

#include "platform/engine/Engine.hpp"
#include "platform/prefs/MemoryPrefStore.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/tween/TweenSystem.hpp"

namespace zibbly {
namespace {

// One frame of game time in seconds at time scale 1. A move of 0.2 s therefore takes 12 frames,
// the count on which most frame numbers below rest.
constexpr double kFrame = 1.0 / 60.0;

// ----- Curves -----

struct CurvePoint {
  // Raw progress before limiting, so the table may go below 0 and above 1.
  float p;
  float eased;
};

TEST(TweenEase, SpringMatchesTheCurveAtHandComputedPoints) {
  // (sin(p·π·(0.2 + 2.5·p³))·(1 − p)^2.2 + p)·(1 + 1.2·(1 − p)), evaluated
  // outside the code under test; p is limited to 0..1 first.
  const CurvePoint table[] = {
      {-0.5f, 0.0f},       {0.0f, 0.0f},       {0.1f, 0.3128766f}, {0.25f, 0.6633367f}, {0.5f, 1.0510158f},
      {0.75f, 0.9863451f}, {0.9f, 1.0042181f}, {1.0f, 1.0f},       {1.5f, 1.0f},
  };
  for (const auto& c : table) EXPECT_NEAR(easeValue(Ease::Spring, c.p), c.eased, 1e-5f) << "p = " << c.p;
  // The ends are compared exactly, where the table allows 1e-5: a finished move has to sit on its
  // target with no rounding remainder.
  EXPECT_EQ(easeValue(Ease::Spring, 0.0f), 0.0f);
  EXPECT_EQ(easeValue(Ease::Spring, 1.0f), 1.0f);
}

TEST(TweenEase, SpringOvershootsThenSettles) {
  float peak = 0.0f;
  // Samples the curve at 1001 points, both ends included. The highest value must lie between 1.04
  // and 1.1, which proves an overshoot and also bounds it.
  for (int i = 0; i <= 1000; ++i) peak = std::max(peak, easeValue(Ease::Spring, static_cast<float>(i) / 1000.0f));
  EXPECT_GT(peak, 1.04f);
  EXPECT_LT(peak, 1.1f);
}

TEST(TweenEase, LinearIsTheClampedFraction) {
  EXPECT_EQ(easeValue(Ease::Linear, -1.0f), 0.0f);
  EXPECT_EQ(easeValue(Ease::Linear, 0.3f), 0.3f);
  EXPECT_EQ(easeValue(Ease::Linear, 2.0f), 1.0f);
}

// The lookup returns an optional: an unknown name gives an empty one instead of falling back to
// some default curve.
TEST(TweenEase, NamesAreCaseInsensitiveAndUnknownOnesAreRejected) {
  EXPECT_EQ(easeFromName("spring"), Ease::Spring);
  EXPECT_EQ(easeFromName("Spring"), Ease::Spring);
  EXPECT_EQ(easeFromName("linear"), Ease::Linear);
  EXPECT_FALSE(easeFromName("easeOutBounce").has_value());
}

// ----- Moves -----

class TweenMoveTest : public ::testing::Test {
 protected:
  TweenMoveTest() {
    // The engine takes ownership of the system and the fixture keeps a plain pointer for reading
    // the count. The system has to be added before a move is requested, or the request throws.
    tweens_ = &engine_.addSystem(std::make_unique<TweenSystem>());
    engine_.registerScene("T", [](Engine& e) {
      // As on the interface: a widget under a canvas object at the origin.
      GameObject& canvas = e.scene().createObject("Canvas");
      GameObject& w = e.scene().createObject("Widget", &canvas);
      // The start that the expected values below are worked out from: y runs from 300, while x =
      // 12 and z = 3 must survive a move in y.
      w.setPosition({12.0f, 300.0f, 3.0f});
    });
    engine_.loadSceneNow("T");
    obj_ = engine_.scene().find("Widget");
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.runFrame(kFrame);
  }

  Engine engine_{std::make_unique<MemoryPrefStore>(),
                 std::make_shared<spdlog::logger>("tween-test", std::make_shared<spdlog::sinks::null_sink_mt>())};
  TweenSystem* tweens_ = nullptr;
  GameObject* obj_ = nullptr;
};

TEST_F(TweenMoveTest, SpringMoveLandsExactlyOnTargetAfterTwelveFramesAndStays) {
  Tween::moveTo(*obj_, {{"y", -65.6f}, {"time", 0.2f}}, "spring");
  frames(6);  // half way: the curve's value at p = 0.5
  // Past the target at half time: 300 - 365.6 * 1.0510158 is about -84.25, lower than -65.6.
  EXPECT_NEAR(obj_->position().y, 300.0f + (-65.6f - 300.0f) * 1.0510158f, 1e-3f);
  frames(5);
  // Eleven of twelve frames are done, so the move must still be counted as active and be off its
  // target.
  EXPECT_NE(obj_->position().y, -65.6f);
  EXPECT_EQ(tweens_->activeCount(), 1u);
  frames(1);
  EXPECT_EQ(obj_->position().y, -65.6f);
  EXPECT_EQ(tweens_->activeCount(), 0u);
  // Further frames show that a finished move no longer writes to the object.
  frames(30);
  EXPECT_EQ(obj_->position().y, -65.6f);
  EXPECT_EQ(obj_->position().x, 12.0f);
  EXPECT_EQ(obj_->position().z, 3.0f);
}

TEST_F(TweenMoveTest, MovesTheWorldPositionUnderAShiftedScaledParent) {
  GameObject& parent = *obj_->parent();
  parent.setLocalPosition({5.0f, 100.0f, 0.0f});
  parent.setLocalScale({2.0f, 2.0f, 1.0f});
  // Shifting and scaling the parent affects where the child stands in the world, so the world
  // start is set again before the move.
  obj_->setPosition({12.0f, 300.0f, 3.0f});
  Tween::moveY(*obj_, -188.0f, 0.2f, Ease::Spring);
  frames(12);
  EXPECT_FLOAT_EQ(obj_->position().y, -188.0f);
  // The target is a world height, so the local one is derived from it: (-188 - 100) / 2 = -144.
  EXPECT_FLOAT_EQ(obj_->localPosition().y, (-188.0f - 100.0f) / 2.0f);
  EXPECT_FLOAT_EQ(obj_->position().x, 12.0f);
}

TEST_F(TweenMoveTest, StandsStillAtTimeScaleZeroAndGoesOnAfterwards) {
  frames(1);
  ASSERT_TRUE(engine_.clock().setTimeScale(0.0f));
  Tween::moveY(*obj_, -188.0f, 0.2f, Ease::Spring);
  frames(100);
  EXPECT_EQ(obj_->position().y, 300.0f);
  engine_.clock().setTimeScale(1.0f);
  // The full twelve frames are needed after the pause, because the 100 frames at time scale 0
  // added nothing to the move's elapsed time.
  frames(12);
  EXPECT_EQ(obj_->position().y, -188.0f);
}

TEST_F(TweenMoveTest, FollowsTheTimeScale) {
  engine_.clock().setTimeScale(2.0f);
  Tween::moveY(*obj_, 0.0f, 0.2f, Ease::Linear);
  // At double speed each frame counts 1/30 s, so 0.2 s takes six frames. After five, progress is
  // 10/12 and y is still about 50.
  frames(5);
  EXPECT_NE(obj_->position().y, 0.0f);
  frames(1);
  EXPECT_EQ(obj_->position().y, 0.0f);
}

TEST_F(TweenMoveTest, PressingAgainWhileMovingStillEndsOnTarget) {
  for (int press = 0; press < 4; ++press) {
    Tween::moveTo(*obj_, {{"y", -329.4f}, {"time", 0.2f}}, "spring");
    // Runs 2, 3, 4 and 5 frames after the four presses, so each new move starts from wherever the
    // unfinished earlier ones have left the object.
    frames(press + 2);  // mid-move, overshooting or not
  }
  // The last move has had 5 of its 12 frames, so 13 more finish it, and the earlier ones end
  // before it. All share one target, so none can pull the object away at the end.
  frames(13);
  EXPECT_EQ(obj_->position().y, -329.4f);
  EXPECT_EQ(tweens_->activeCount(), 0u);
}

TEST_F(TweenMoveTest, OverlappingMovesRunSideBySideTheLaterAppliedLast) {
  Tween::moveY(*obj_, 0.0f, 1.0f, Ease::Linear);
  Tween::moveY(*obj_, -500.0f, 0.2f, Ease::Linear);
  // In the twelfth frame the long move writes 300 * 48/60 = 240 first, then the short one
  // overwrites it with -500.
  frames(12);
  EXPECT_EQ(obj_->position().y, -500.0f);  // the later one wrote last
  frames(1);
  // The longer move is still running on its own curve from its own start.
  EXPECT_NEAR(obj_->position().y, 300.0f * (1.0f - 13.0f / 60.0f), 1e-3f);
  // 13 + 47 = 60 frames, the whole second of the longer move.
  frames(47);
  EXPECT_EQ(obj_->position().y, 0.0f);
}

// A behaviour that asks for a move from its per-frame hook, once.
struct MoveOnUpdate : Behaviour<MoveOnUpdate> {
  ZIBBLY_COMPONENT(MoveOnUpdate)
  bool done = false;
  // Sets the flag before asking, so later updates do not stack further moves on the object.
  void onUpdate() override {
    if (done) return;
    done = true;
    Tween::moveY(gameObject(), 0.0f, 0.2f, Ease::Linear);
  }
};

TEST_F(TweenMoveTest, MoveAskedForDuringAFrameFirstAdvancesInTheNextFrame) {
  obj_->addComponent<MoveOnUpdate>();
  frames(1);  // requested in this frame's update
  EXPECT_EQ(obj_->position().y, 300.0f);
  // Eleven frames of progress, not twelve, since the requesting frame did not count: 300 * 1/12 =
  // 25 remains.
  frames(11);
  EXPECT_NEAR(obj_->position().y, 300.0f / 12.0f, 1e-3f);
  frames(1);
  EXPECT_EQ(obj_->position().y, 0.0f);
}

TEST_F(TweenMoveTest, MoveOfADestroyedObjectEndsQuietly) {
  Tween::moveY(*obj_, 0.0f, 0.2f, Ease::Spring);
  frames(3);
  engine_.scene().destroy(*obj_);
  // Carries out the pending destroy at once, so the following frames meet a move whose object is
  // already gone.
  engine_.scene().flushDestroys();
  frames(20);
  EXPECT_EQ(tweens_->activeCount(), 0u);
}

TEST_F(TweenMoveTest, MoveOfAnInactiveObjectHoldsUntilItIsActive) {
  Tween::moveY(*obj_, 0.0f, 0.2f, Ease::Linear);
  frames(6);
  // Switching off the parent is enough to hold the child's move. The move stays at its half-way
  // height of 150 and later needs just the six frames it had left.
  obj_->parent()->setActive(false);
  frames(30);
  EXPECT_NEAR(obj_->position().y, 150.0f, 1e-3f);
  obj_->parent()->setActive(true);
  frames(6);
  EXPECT_EQ(obj_->position().y, 0.0f);
}

// Four kinds of bad request: an unknown curve name, an unknown key, no target coordinate, and a
// target that is not a number. Each must throw before anything is queued, which the final count of
// zero confirms.
TEST_F(TweenMoveTest, BadRequestsAreRejected) {
  EXPECT_THROW(Tween::moveTo(*obj_, {{"y", 1.0f}}, "bouncy"), std::invalid_argument);
  EXPECT_THROW(Tween::moveTo(*obj_, {{"y", 1.0f}, {"speed", 3.0f}}, "linear"), std::invalid_argument);
  EXPECT_THROW(Tween::moveTo(*obj_, {{"time", 1.0f}}, "linear"), std::invalid_argument);
  EXPECT_THROW(Tween::moveY(*obj_, std::nanf(""), 1.0f), std::invalid_argument);
  EXPECT_EQ(tweens_->activeCount(), 0u);
}

TEST(TweenSystemMissing, AMoveWithoutTheSystemFailsLoudly) {
  // This engine has no TweenSystem added. Asking for a move must then throw, as otherwise the
  // object would just stand still with no hint why.
  Engine engine(std::make_unique<MemoryPrefStore>(),
                std::make_shared<spdlog::logger>("tween-test", std::make_shared<spdlog::sinks::null_sink_mt>()));
  engine.registerScene("T", [](Engine& e) { e.scene().createObject("A"); });
  engine.loadSceneNow("T");
  EXPECT_THROW(Tween::moveY(*engine.scene().find("A"), 1.0f, 0.2f), std::logic_error);
}

}  // namespace
}  // namespace zibbly
