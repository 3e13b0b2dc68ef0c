#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Math.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "player/PlayerCamera.hpp"
#include "player/PlayerSteering.hpp"
#include "run/GameManager.hpp"
#include "shared/PrefKeys.hpp"
#include "support/GameFixture.hpp"

namespace zibbly::test {
namespace {

struct Steering : GameFixture {
  PlayerSteering* controls = nullptr;
  GameObject* player = nullptr;
  void start(int sensor) {
    engine.prefs().setInt(prefkeys::kControlMode, sensor);
    load();
    frames(2);
    comp<GameManager>("GameManager").resumeGame();
    frames(1);
    player = &obj("Player");
    controls = player->getComponent<PlayerSteering>();
  }
  // Runs one frame with the player held at x (its height is physics' business).
  float stepFrom(float x) {
    player->setLocalPosition({x, player->localPosition().y, 0});
    frames(1);
    return player->localPosition().x;
  }
};

TEST(Steering, BordersAreTheScreenEdgesLessHalfTheSprite) {
  Steering s;
  s.start(1);
  const float half = s.player->getComponent<SpriteRenderer>()->boundsSize().x / 2;
  EXPECT_NEAR(s.controls->leftBorder, -4.5f + half, 1e-4f);
  EXPECT_NEAR(s.controls->rightBorder, 4.5f - half, 1e-4f);
}

// Zero acceleration leaves wrapping as the sole cause of movement. With borders at ±2.5 the limits
// are ±3.5: -3.6 comes out at 2.5, while exactly -3.5 stays put.
TEST(Steering, TiltWrapsStrictlyOneUnitBeyondEachBorder) {
  Steering s;
  s.start(1);
  s.controls->leftBorder = -2.5f;
  s.controls->rightBorder = 2.5f;
  s.engine.input().setAcceleration({0, 0, 0});
  struct Case {
    float from, to;
  } cases[] = {{-3.4f, -3.4f}, {-3.6f, 2.5f}, {3.6f, -2.5f}, {-3.5f, -3.5f}, {3.5f, 3.5f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(s.stepFrom(c.from), c.to) << c.from;
  EXPECT_EQ(s.player->localPosition().z, 0.0f);
}

// stepFrom advances the clock before its result is read, so the expected cap uses the time one
// frame ahead. At 0.1 s, for example, the cap is 0.05; a tilt of 0.8 is no longer cut once game
// time reaches 1.6 s.
TEST(Steering, TiltStepIsTheTiltPerFrameLimitedByHalfTheGameTime) {
  Steering s;
  s.start(1);
  s.engine.input().setAcceleration({0.8f, 0, 0});
  // Early in the application's life the limit binds: 0.5 * game time.
  const float t = s.engine.clock().time() + 1.0f / 60.0f;
  EXPECT_NEAR(s.stepFrom(0) - 0, std::min(0.8f, 0.5f * t), 1e-4f);
  s.frames(600);  // game time > 10 s: the whole tilt applies
  EXPECT_NEAR(s.stepFrom(0), 0.8f, 1e-4f);
  // Paused at time scale 0, tilt still steers.
  s.engine.clock().setTimeScale(0);
  s.frames(1);
  EXPECT_NEAR(s.stepFrom(-1), -0.2f, 1e-4f);
}

TEST(Steering, ManualModeStepsTowardTheHeldPointerAndFacesIt) {
  Steering s;
  s.start(0);
  s.frames(30);  // past the first 0.2 s of game time the full 0.1 step applies
  Camera& cam = *s.engine.mainCamera();
  const Vec3 p = s.player->position();
  // The pointer is stored as a screen point, so the world x it stands for is right only for the
  // view at the moment of the call.
  auto holdAt = [&](float worldX) {
    const Vec2 screen = cam.worldToScreen({worldX, p.y, 0}).xy();
    s.engine.input().pointerDown(screen);
  };
  // Nothing held: no motion, facing kept.
  const std::string facing = s.player->getComponent<SpriteRenderer>()->sprite.name;
  EXPECT_FLOAT_EQ(s.stepFrom(0), 0.0f);
  EXPECT_EQ(s.player->getComponent<SpriteRenderer>()->sprite.name, facing);
  // Held 0.05 right of the character: +0.1 facing right, then -0.1 facing left.
  holdAt(0.05f);
  EXPECT_NEAR(s.stepFrom(0), 0.1f, 1e-4f);
  EXPECT_EQ(s.player->getComponent<SpriteRenderer>()->sprite.name, "right_P1");
  // The 0.1 step is not shortened to the remaining distance: the character went past the pointer
  // at 0.05, so the same hold now pulls it back from 0.1 to 0.
  s.frames(1);
  EXPECT_NEAR(s.player->localPosition().x, 0.0f, 1e-4f);
  EXPECT_EQ(s.player->getComponent<SpriteRenderer>()->sprite.name, "left_P1");
  // Paused at time scale 0, a held pointer still steps the character.
  s.engine.clock().setTimeScale(0);
  s.frames(1);
  holdAt(2.0f);
  EXPECT_NEAR(s.stepFrom(0), 0.1f, 1e-4f);
  s.engine.clock().setTimeScale(1);
  // Held far right: no wrap-around in manual mode. Aimed again every frame:
  // the menu's banner comes up meanwhile and the view shrinks above it.
  holdAt(4.4f);
  // From about 0.1 the character needs some 43 steps to reach 4.4, so 120 frames leave it hovering
  // there, within a step or so of the pointer.
  for (int i = 0; i < 120; ++i) {
    s.engine.input().setPointer(cam.worldToScreen({4.4f, p.y, 0}).xy());
    s.frames(1);
  }
  EXPECT_LE(s.player->localPosition().x, 4.5f);
  EXPECT_GE(s.player->localPosition().x, 4.2f);
}

// In tilt mode on a phone whose motion sensor cannot be read (missing,
// refused, not reporting yet) touch steers as in button mode and the arrows
// show; once the sensor reports, the tilt steers again and they go.
TEST(Steering, TiltModeWithoutASensorSteersByTouchUntilTheSensorReports) {
  Steering s;
  s.start(1);
  s.frames(30);  // past the first 0.2 s of game time the full 0.1 step applies
  GameObject& arrows = *s.controls->manualButtons;
  ASSERT_FALSE(arrows.activeSelf());
  Camera& cam = *s.engine.mainCamera();
  Input& in = s.engine.input();
  in.setAcceleration({0.3f, 0, 0});
  for (const TiltSource missing : {TiltSource::Missing, TiltSource::Waiting}) {
    in.setTiltSource(missing);
    EXPECT_FLOAT_EQ(s.stepFrom(0), 0.0f) << "no tilt, nothing held";
    EXPECT_TRUE(arrows.activeSelf());
    in.pointerDown(cam.worldToScreen({-2, s.player->position().y, 0}).xy());
    EXPECT_NEAR(s.stepFrom(0), -0.1f, 1e-4f);
    in.pointerUp(in.pointerScreen());
  }
  in.setTiltSource(TiltSource::Sensor);
  s.frames(120);
  EXPECT_NEAR(s.stepFrom(0), 0.3f, 1e-4f);
  EXPECT_FALSE(arrows.activeSelf());
  EXPECT_TRUE(in.tiltSteers()) << "the page may say why there is no tilt";
  s.player->setActive(false);
  EXPECT_FALSE(in.tiltSteers());
}

TEST(Steering, TheCameraFollowsAChildOfTheCharacterSoAShakeNeverMovesTheCharacter) {
  Steering s;
  s.start(1);
  PlayerCamera& follow = *s.engine.mainCamera()->gameObject().getComponent<PlayerCamera>();
  GameObject& target = *follow.target;
  ASSERT_EQ(target.parent(), s.player);
  EXPECT_EQ(target.localPosition(), (Vec3{0, 0, 0}));
  // At time scale 0 nothing else moves the character; the shake runs on.
  s.engine.clock().setTimeScale(0);
  s.frames(1);
  const Vec3 at = s.player->position();
  follow.startRoutine(follow.shake());
  float swing = 0;
  for (int i = 0; i < 12; ++i) {
    s.frames(1);
    swing = std::max(swing, std::fabs(target.localPosition().y));
    EXPECT_EQ(s.player->position(), at) << i;
  }
  EXPECT_GT(swing, 0.5f) << "the shake swung the target";
}

struct CameraRig : TestEngine {
  PlayerCamera* follow = nullptr;
  GameObject* cam = nullptr;
  GameObject* target = nullptr;
  // The scene callback fills the rig's pointers while loadSceneNow runs, so they are usable once
  // build returns. It captures this, so the rig must stay in place while the scene is registered.
  void build(Vec3 camAt) {
    engine.registerScene("C", [this, camAt](Engine& e) {
      GameObject& c = e.scene().createObject("cam");
      c.setPosition(camAt);
      c.addComponent<Camera>().orthographicSize = 8;
      follow = &c.addComponent<PlayerCamera>();
      GameObject& t = e.scene().createObject("target");
      follow->target = t;
      cam = &c;
      target = &t;
    });
    engine.loadSceneNow("C");
  }
};

TEST(PlayerCamera, ClimbsOnlyWhenTheTargetIsStrictlyAboveTheCentre) {
  CameraRig r;
  r.build({1, 0, -10});
  r.target->setPosition({3, -2, 0});
  r.frames(5);
  EXPECT_EQ(r.cam->position(), (Vec3{1, 0, -10})) << "below: exactly still, x included";
  r.target->setPosition({3, 0, 0});
  r.frames(5);
  EXPECT_EQ(r.cam->position(), (Vec3{1, 0, -10})) << "at the centre: still";
  r.target->setPosition({3, 4, 0});
  // Just one frame is run so that the result can be compared with a single smoothDamp call. The
  // goal is x = 0, the target's y and the camera's own z; the target's x of 3 plays no part.
  r.frames(1);
  const Vec3 c = r.cam->position();
  EXPECT_GT(c.y, 0.0f);
  EXPECT_LT(c.x, 1.0f) << "drifts toward x = 0 while it climbs";
  EXPECT_FLOAT_EQ(c.z, -10.0f);
  // One smoothing step with dampTime 1 and dt 1/60, from rest.
  Vec3 v{};
  const Vec3 expect = smoothDamp(Vec3{1, 0, -10}, Vec3{0, 4, -10}, v, 1.0f, kInfinity, 1.0f / 60.0f);
  EXPECT_NEAR(c.y, expect.y, 1e-5f);
  EXPECT_NEAR(r.follow->velocity.y, v.y, 1e-4f);
}

TEST(PlayerCamera, ATargetClimbingFasterThanTheSmoothingDragsTheViewAtTheLeadLimit) {
  CameraRig r;
  r.build({0, 0, -10});
  // With a lead of 6, a target at 5 is left to the smoothing, one at 20 forces the view to 20 - 6
  // = 14, and one at 10 is below the view and moves nothing.
  r.follow->maxLead = 6;
  r.target->setPosition({0, 5, 0});
  r.frames(1);
  const float smoothed = r.cam->position().y;
  EXPECT_GT(smoothed, 0.0f);
  EXPECT_LT(smoothed, 1.0f) << "within the limit: the smoothing alone";
  r.target->setPosition({0, 20, 0});
  r.frames(1);
  EXPECT_FLOAT_EQ(r.cam->position().y, 14.0f) << "6 below the target";
  r.target->setPosition({0, 10, 0});
  r.frames(1);
  EXPECT_FLOAT_EQ(r.cam->position().y, 14.0f) << "never down";
}

TEST(PlayerCamera, APauseInTheClimbKeepsTheVelocityAndNeverGoesDown) {
  CameraRig r;
  r.build({0, 0, -10});
  r.target->setPosition({0, 6, 0});
  r.frames(20);
  // Sampled in mid-climb, so the velocity is not zero and a reset during the fall would show.
  const float vy = r.follow->velocity.y;
  const float y = r.cam->position().y;
  r.target->setPosition({0, -30, 0});  // the player falls away
  r.frames(30);
  EXPECT_FLOAT_EQ(r.cam->position().y, y);
  EXPECT_FLOAT_EQ(r.follow->velocity.y, vy) << "carried, not reset";
  r.follow->target = nullptr;
  r.frames(2);  // no target: nothing happens
  EXPECT_FLOAT_EQ(r.cam->position().y, y);
}

TEST(PlayerCamera, ShakeSwingsTheTargetTenFramesAndEndsNearZero) {
  for (bool flip : {false, true}) {
    CameraRig r;
    r.build({0, 0, -10});
    r.target->setLocalPosition({0, 3, 0});
    r.follow->shakeDownward = flip;
    r.follow->startRoutine(r.follow->shake());
    std::vector<float> ys{r.target->localPosition().y};
    for (int i = 0; i < 12; ++i) {
      r.frames(1);
      ys.push_back(r.target->localPosition().y);
    }
    const float expect[] = {0.9f, -0.8f, 0.7f, -0.6f, 0.5f, -0.4f, 0.3f, -0.2f, 0.1f, 0.0f};
    for (std::size_t i = 0; i < 10; ++i) EXPECT_NEAR(ys[i], flip ? -expect[i] : expect[i], 1e-5f) << i;
    EXPECT_NEAR(ys.back(), 0.0f, 1e-5f);
    EXPECT_EQ(r.follow->shakeDownward, flip);
    EXPECT_EQ(r.engine.scheduler().activeCount(), 0u);
  }
}

}  // namespace
}  // namespace zibbly::test
