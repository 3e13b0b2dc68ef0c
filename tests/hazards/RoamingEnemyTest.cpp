/*
 * Checks an enemy that patrols sideways and the guard that pushes it back at the side limits.
 * RoamerRun builds an inactive roamer inside a run, and place() switches it on with a tag that
 * picks its look; touches are then made by calling the trigger hook directly. The guard is tested
 * apart from that, in a bare scene with one frame of known length, because its push depends on the
 * frame time. Tag and position must be set before activation.
 */
#include <gtest/gtest.h>

#include "hazards/HazardFixture.hpp"
#include "hazards/RoamerPush.hpp"
#include "hazards/RoamingEnemy.hpp"

namespace zibbly::test {
namespace {

// A run with one inactive RoamingEnemy ("Roamer") of three looks.
struct RoamerRun : HazardFixture {
  Ref<RoamingEnemy> roamer;

  void start() {
    build([this](GameManager& g, Scene& s) {
      GameObject& m = s.createObject("Roamer");
      // Kept inactive while it is wired, so that the look is picked only in place(), when the tag
      // and the list of looks are both there.
      m.setActive(false);
      auto& picture = m.addComponent<SpriteRenderer>();
      m.addComponent<Collider2D>().radius = 0.3f;
      auto& mr = m.addComponent<RoamingEnemy>();
      mr.game = g;
      mr.picture = picture;
      // Each look is a picture, a speed and a patrol distance, with different values throughout,
      // so a test can tell which look was applied from any of them.
      mr.looks = {{Sprite{"mrenem0"}, 1.0f, 1.5f}, {Sprite{"mrenem1"}, 2.0f, 2.5f}, {Sprite{"mrenem2"}, 3.0f, 3.5f}};
      roamer = mr;
    });
    frames(1);
  }
  void place(const std::string& tag, Vec3 at = {1, 3, 0}) {
    GameObject& o = roamer->gameObject();
    o.setTag(tag);
    o.setPosition(at);
    o.setActive(true);
  }
};

TEST(RoamingEnemy, TheTagPicksTheLookAndTheLogSaysWhich) {
  RoamerRun r;
  r.start();
  r.place("EnemyType1");
  EXPECT_EQ(r.roamer->look, 1);
  EXPECT_EQ(r.roamer->picture->sprite.name, "mrenem1");
  EXPECT_EQ(r.roamer->speed, 2.0f);
  EXPECT_EQ(r.roamer->distance, 2.5f);
  EXPECT_EQ(r.roamer->startPosition.x, 1.0f);
  EXPECT_TRUE(r.logged("Enemy type is 1"));
  r.frames(30);
  // The patrol sets off to the left: 30 frames at speed 2 cover 1 unit, from 1 to 0. That is less
  // than the distance of 2.5, so it has not turned yet.
  EXPECT_NEAR(r.roamer->gameObject().position().x, 1.0f - 2.0f * 0.5f, 1e-4f) << "half a second left at speed 2";
}

TEST(RoamingEnemy, ATouchEndsTheRunAtOnceShieldOrNotWithoutSound) {
  for (bool shieldUp : {false, true}) {
    RoamerRun r;
    // Effects are switched on so that the empty play log below means the roamer asked for no
    // sound, not that sounds were off.
    r.engine.prefs().setInt(prefkeys::kEffectsOn, 1);
    r.start();
    r.place("EnemyType0");
    r.shield->setActive(shieldUp);
    r.body->setVelocity({1, 4});
    r.roamer->onTriggerBegin(*r.shape);
    EXPECT_TRUE(r.gm->isGameOver) << shieldUp;
    // The rise of 4 is stopped and gravity set to 3, so the player starts to drop at once; with
    // its collider off, nothing catches it on the way.
    EXPECT_EQ(r.body->velocity().y, 0.0f);
    EXPECT_EQ(r.body->getGravityScale(), 3.0f);
    EXPECT_FALSE(r.shape->enabled());
    EXPECT_TRUE(r.audio().playLog().empty());
    EXPECT_TRUE(r.roamer->gameObject().activeSelf()) << "the roamer is not blown up";
    EXPECT_EQ(r.roamer->catches(), 1);
  }
}

TEST(RoamingEnemy, OnlyAnObjectNamedPlayerEndsTheRun) {
  for (const char* name : {"Enemy3", "coin(Clone)", "Tile4", "player"}) {
    RoamerRun r;
    r.start();
    r.place("EnemyType2");
    Collider2D& other = r.toucher(name);
    r.roamer->onTriggerBegin(other);
    EXPECT_FALSE(r.gm->isGameOver) << name;
    EXPECT_TRUE(other.enabled()) << name;
  }
}

TEST(RoamingEnemy, ATagThatNamesNoLookFailsTheHookAndTheGameGoesOn) {
  // The tags fail in different ways: no number, a letter in its place, a number beyond the three
  // looks, and no prefix at all.
  for (const char* tag : {"EnemyType", "EnemyTypeX", "EnemyType7", "Untagged"}) {
    RoamerRun r;
    r.start();
    const auto errors = r.engine.scene().hookErrors();
    r.place(tag);
    // Read right after activation: the failure is counted once by the scene instead of escaping to
    // the caller. The two frames that follow must simply run.
    EXPECT_EQ(r.engine.scene().hookErrors(), errors + 1) << tag;
    r.frames(2);
  }
}

TEST(RoamerPush, PushesAtTheSideLimitsByTheFrameTimePlusAFifth) {
  // The push is the frame time plus 0.2, so the 0.02 s frame used below gives 0.22. The carrier's
  // height is added at the left limit and subtracted at the right one, hence the opposite signs in
  // the last two rows.
  struct Case {
    float x, carrierY;
    float wantX, wantDy;
  } cases[] = {
      {-4.1f, 0, -4.1f + 0.22f, 0},  // exactly at the left limit
      {4.1f, 0, 4.1f - 0.22f, 0},    // exactly at the right limit
      {-6.0f, 0, -6.0f + 0.22f, 0},  // beyond it: one push a frame
      {-4.09f, 0, -4.09f, 0},        // inside: left alone
      {4.09f, 0, 4.09f, 0},         {0, 0, 0, 0},
      {-4.1f, 2, -4.1f + 0.22f, 2},  // a raised carrier lifts the roamer too
      {4.1f, 2, 4.1f - 0.22f, -2},
  };
  for (const Case& c : cases) {
    // A new engine for each case, run for exactly one frame, so that precisely one push can have
    // happened.
    TestEngine t;
    Ref<GameObject> roamer;
    t.engine.registerScene("Push", [&](Engine& e) {
      GameObject& m = e.scene().createObject("Roamer");
      m.setPosition({c.x, 5, 0});
      roamer = m;
      GameObject& carrier = e.scene().createObject("guard");
      carrier.setPosition({0, c.carrierY, 0});
      carrier.addComponent<RoamerPush>().roamer = m;
    });
    t.engine.loadSceneNow("Push");
    t.engine.runFrame(0.02);
    EXPECT_NEAR(roamer->position().x, c.wantX, 1e-5f) << c.x << " " << c.carrierY;
    EXPECT_NEAR(roamer->position().y, 5 + c.wantDy, 1e-5f) << c.x << " " << c.carrierY;
  }
}

}  // namespace
}  // namespace zibbly::test
