// The keys reaching the steering through the real scene, steering and
// physics: in tilt mode a tap is a short step and a held key a steady glide
// at the button mode's pace; in button mode a held key is exactly a pointer
// held on its on-screen arrow, and an arrow the character is behind turns
// see-through.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/Camera.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Image.hpp"
#include "player/SeeThroughArrows.hpp"
#include "shared/HandlerNames.hpp"
#include "shared/PoolTags.hpp"
#include "shared/PrefKeys.hpp"
#include "support/GameFixture.hpp"

namespace zibbly::test {
namespace {

struct KeyRun : GameFixture {
  /// An easy run in this control mode, under way long enough that the
  /// steering's start-up limit no longer binds.
  explicit KeyRun(int sensor) {
    engine.prefs().setInt(prefkeys::kControlMode, sensor);
    load();
    frames(30);
    engine.callHandler(handlers::kStartEasyRun);
    frames(150);
  }
  GameObject& player() { return obj(pooltags::kPlayerName); }
  float x() { return player().localPosition().x; }
  /// One frame with `k` going down, held or let go, as a window would feed it.
  void frame(Key k, bool held) {
    Input& in = engine.input();
    in.beginFrame();
    if (held)
      in.keyPressed(k);
    else
      in.keyReleased(k);
    engine.runFrame(1.0 / 60.0);
  }
  /// How far the character moves sideways while `k` is held for `frames`
  /// frames and then let go, until it stops; a wrap to the other side counts
  /// as no step for that frame.
  float moved(Key k, int heldFrames, std::vector<float>* steps = nullptr) {
    float total = 0;
    for (int i = 0; i < heldFrames + 10; ++i) {
      const float before = x();
      frame(k, i < heldFrames);
      const float dx = x() - before;
      if (std::abs(dx) < 2.0f) total += dx;
      if (steps) steps->push_back(dx);
    }
    return total;
  }
};

TEST(KeySteering, InTiltModeATapIsAShortStepAndAHeldKeyASteadyGlide) {
  KeyRun r(1);
  const float width = r.player().getComponent<SpriteRenderer>()->boundsSize().x;
  // A key tapped for one frame, and for a tenth of a second as a finger taps it.
  const float nudge = r.moved(Key::Right, 1);
  const float tap = r.moved(Key::D, 6);
  EXPECT_GT(nudge, 0.05f);
  EXPECT_GT(tap, 0.3f);
  EXPECT_LT(tap, width) << "a tap moves less than the character's own width";

  // Held for a second: kicked off at once, then within a fifth of a second
  // a steady glide at the button mode's pace, no faster.
  KeyRun buttons(0);
  const float buttonStep = buttons.moved(Key::Left, 20) / 20;  // short of the arrow it heads for
  EXPECT_NEAR(buttonStep, -0.1f, 1e-4f);
  std::vector<float> steps;
  const float second = r.moved(Key::Left, 60, &steps);
  EXPECT_LT(steps[0], -0.05f) << "the kick";
  for (int i = 0; i < 60; ++i) {
    if (std::abs(steps[static_cast<std::size_t>(i)]) > 2.0f) continue;  // wrapped round
    EXPECT_GE(steps[static_cast<std::size_t>(i)], buttonStep - 1e-4f) << i;
    if (i >= 12) {
      EXPECT_NEAR(steps[static_cast<std::size_t>(i)], buttonStep, 1e-4f) << i;
    }
  }
  EXPECT_LT(second, 0.95f * 60 * buttonStep);
  EXPECT_GT(second, 60 * buttonStep - 1e-3f);
  // Let go, it stops within a few frames.
  for (int i = 63; i < 70; ++i) EXPECT_EQ(steps[static_cast<std::size_t>(i)], 0.0f) << i;
  EXPECT_FALSE(r.engine.input().pointerHeld()) << "no arrows in tilt mode: the keys hold no pointer";
}

TEST(KeySteering, InButtonModeAHeldKeyIsExactlyThePointerHeldOnItsArrow) {
  KeyRun keys(0), pointer(0);
  const auto arrow = pointer.engine.locate("right button");
  ASSERT_TRUE(arrow);
  const float start = keys.x();
  ASSERT_EQ(start, pointer.x());
  for (int i = 0; i < 60; ++i) {
    const bool held = i < 40;
    keys.frame(Key::Right, held);
    Input& in = pointer.engine.input();
    in.beginFrame();
    if (i == 0) in.pointerDown(*arrow);
    if (i == 40) in.pointerUp(*arrow);
    pointer.engine.runFrame(1.0 / 60.0);
    ASSERT_EQ(keys.x(), pointer.x()) << "frame " << i;
    ASSERT_EQ(keys.player().getComponent<SpriteRenderer>()->sprite.name,
              pointer.player().getComponent<SpriteRenderer>()->sprite.name)
        << "frame " << i;
    ASSERT_EQ(keys.engine.input().pointerHeld(), held) << "frame " << i;
  }
  EXPECT_GT(keys.x(), start + 1.0f) << "it stepped toward the right arrow";
}

// The character behind an on-screen arrow shows through it: that arrow fades
// within a fifth of a second, the other stays as it was, and both come back
// once the character is clear of them.
TEST(KeySteering, AnArrowTurnsSeeThroughWhileTheCharacterIsBehindIt) {
  KeyRun r(0);
  const auto at = r.engine.locate("left button");
  ASSERT_TRUE(at);
  const Vec3 behindLeft = r.engine.mainCamera()->screenToWorld(Vec3(*at));
  Image& left = r.comp<Image>("left button");
  Image& right = r.comp<Image>("right button");
  ASSERT_FLOAT_EQ(left.color.a, SeeThroughArrows::kShown);
  auto hold = [&](Vec3 where, int n) {
    for (int i = 0; i < n; ++i) {
      r.player().setPosition({where.x, where.y, 0});
      r.frame(Key::Space, false);
    }
  };
  hold(behindLeft, 3);
  EXPECT_LT(left.color.a, SeeThroughArrows::kShown) << "fading";
  EXPECT_GT(left.color.a, SeeThroughArrows::kSeeThrough) << "not at once";
  hold(behindLeft, 9);
  EXPECT_FLOAT_EQ(left.color.a, SeeThroughArrows::kSeeThrough);
  EXPECT_FLOAT_EQ(right.color.a, SeeThroughArrows::kShown);
  // Just clear of it, above: shown again.
  const float clear =
      r.player().getComponent<SpriteRenderer>()->boundsSize().y / 2 + r.engine.mainCamera()->halfHeight() * 2 * 0.1f;
  hold(behindLeft + Vec3{0, clear, 0}, 12);
  EXPECT_FLOAT_EQ(left.color.a, SeeThroughArrows::kShown);
  // Hidden, as at the run's end, it is behind nothing.
  r.player().setActive(false);
  hold(behindLeft, 12);
  EXPECT_FLOAT_EQ(left.color.a, SeeThroughArrows::kShown) << "hidden";
}

}  // namespace
}  // namespace zibbly::test
