/*
 * Drives a single JumpPowerup taken from the run manager's pool through its life: placed, touched,
 * flying or scoring, and handed back. ItemRun wires an item template, start() places the first
 * copy, and the tests then either let the physics make the contact or call the trigger hook
 * directly. The player's body and collider, the time scale and the floor line are the shared state
 * the item acts on, and the tests read them before and after. Tag and position have to be set
 * before an item is switched on, since activation reads them.
 */
#include <gtest/gtest.h>

#include "hazards/HazardFixture.hpp"
#include "hazards/JumpPowerup.hpp"

namespace zibbly::test {
namespace {

// A run with one item template wired like the scene's, flight visuals on
// the player, and short flights: 0.5 s (kind 0) and 0.75 s (kind 1).
struct ItemRun : HazardFixture {
  Ref<JumpPowerup> item;
  Ref<GameObject> visual[2];

  // Order matters here: the scene is built with its template, one frame lets it start, and only
  // then is an item taken from the pool.
  void start(int kind, Vec3 at = {0, 3, 0}) {
    build([this](GameManager& g, Scene& s) {
      for (int k = 0; k < 2; ++k) {
        // The visuals are children of the player, so they rise with it, and they start hidden so
        // that a test can tell which one a flight switches on.
        GameObject& v = s.createObject("flight visual " + std::to_string(k), player.get());
        v.setActive(false);
        visual[k] = v;
      }
      GameObject& t = s.createObject("Item");
      // The template stays inactive while its components are added and wired, so none of them
      // comes to life with empty fields. The placed copies are switched on later by replace().
      t.setActive(false);
      auto& r = t.addComponent<SpriteRenderer>();
      t.addComponent<Collider2D>().size = {0.55f, 0.55f};
      auto& j = t.addComponent<JumpPowerup>();
      j.game = g;
      // The table is copied before the two durations are shortened, so the shared kItemTraits
      // keeps the real values for other tests.
      j.kinds.assign(kItemTraits.begin(), kItemTraits.end());
      j.kinds[0].flightSeconds = 0.5f;
      j.kinds[1].flightSeconds = 0.75f;
      j.picture = r;
      j.pictures = {Sprite{"flight0"}, Sprite{"flight1"}, Sprite{"score"}};
      // Lists are indexed by kind; the score kind, 2, has an empty slot because it starts no
      // flight.
      j.flightVisuals = {visual[0], visual[1], {}};
      j.sfx = sfx;
      g.itemTemplate = t;
    });
    frames(1);
    item = place(kind, at);
  }
  // Takes an item from the pool and places it as the run manager does.
  Ref<JumpPowerup> place(int kind, Vec3 at) { return replace(gm->getInactiveItem(), kind, at); }
  // Also used on an item that has been placed before, which is how a test brings the same object
  // back as another kind.
  Ref<JumpPowerup> replace(Ref<GameObject> o, int kind, Vec3 at) {
    o->setTag("ItemType" + std::to_string(kind));
    o->setPosition(at);
    o->setActive(true);
    return Ref<JumpPowerup>(o->getComponent<JumpPowerup>());
  }
  SpriteRenderer& picture() { return *item->picture; }
};

TEST(JumpPowerup, FlightLiftsThePlayerForItsSecondsThenGivesEverythingBack) {
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    ItemRun r;
    r.start(kind, {0, 3, 0});
    // The player falls onto the item: a real contact through the physics.
    r.body->setGravityScale(1);
    r.body->setVelocity({0.5f, -4});
    // At most 60 frames are allowed for the fall, so a contact that never comes fails at the next
    // line instead of looping forever.
    for (int i = 0; i < 60 && !r.item->flying; ++i) r.frames(1);
    ASSERT_TRUE(r.item->flying);
    // Taken in the frame that reported the contact, this is the moment the flight's seconds are
    // counted from.
    const double touched = r.now();
    EXPECT_EQ(r.audio().playCount("flight"), 1);
    EXPECT_TRUE(r.body->isKinematic());
    EXPECT_EQ(r.body->velocity(), (Vec2{0, 0}));
    EXPECT_FALSE(r.shape->enabled());
    EXPECT_TRUE(r.visual[kind]->activeSelf());
    EXPECT_FALSE(r.visual[1 - kind]->activeSelf());
    EXPECT_FALSE(r.picture().enabled());
    EXPECT_TRUE(r.item->gameObject().activeSelf()) << "the spent item stays where it was";

    // 12 units a second, moved after the frame's other work.
    const float y0 = r.player->position().y;
    r.frames(10);
    EXPECT_NEAR(r.player->position().y - y0, 10 * 12.0f / 60.0f, 1e-3f);

    // The wait below stops on the last frame before the end. For 0.5 s, or 30 frames, it stops 29
    // frames after the touch; the margin of 1e-6 keeps rounding in the clock from adding one more.
    const double seconds = kind == 0 ? 0.5 : 0.75;
    while (r.now() + 1.0 / 60.0 < touched + seconds - 1e-6) r.frames(1);
    EXPECT_TRUE(r.item->flying) << "one frame before the end";
    EXPECT_GT(r.audio().playingVoices(), 0) << "the 1.5 s flight sound still plays";
    r.frames(1);
    EXPECT_FALSE(r.item->flying);
    EXPECT_FALSE(r.body->isKinematic());
    EXPECT_EQ(r.body->velocity(), (Vec2{0, 0})) << "the body starts again from a standstill";
    EXPECT_TRUE(r.shape->enabled());
    EXPECT_FALSE(r.visual[kind]->activeSelf());
    EXPECT_EQ(r.audio().playingVoices(), 0) << "the flight's end cuts every effect";
    EXPECT_EQ(r.item->flightsStarted(), 1);
  }
}

TEST(JumpPowerup, OnlyAnObjectNamedPlayerSetsAnItemOff) {
  // One flying kind and the score kind, because a touch takes a different path for each and both
  // must check the name first. The lower-case "player" shows that the comparison minds the case.
  for (int kind : {0, 2}) {
    for (const char* name : {"Enemy3", "coin(Clone)", "Tile4", "player"}) {
      ItemRun r;
      r.start(kind);
      Collider2D& other = r.toucher(name);
      r.item->onTriggerBegin(other);
      EXPECT_FALSE(r.item->flying) << name;
      EXPECT_TRUE(r.item->gameObject().activeSelf()) << name;
      EXPECT_EQ(r.gm->score, 0) << name;
      EXPECT_TRUE(other.enabled()) << name;
      EXPECT_FALSE(other.attachedRigidbody()->isKinematic()) << name;
      EXPECT_TRUE(r.audio().playLog().empty()) << name;
    }
  }
}

TEST(JumpPowerup, ScoreItemAddsTwentyAndGoesBackAtOnceLeavingThePlayerAlone) {
  ItemRun r;
  r.start(2);
  r.body->setVelocity({1, -2});
  const int score = r.gm->score;
  const std::size_t pooled = r.gm->itemPoolSize();
  // The hook is called directly and no frame runs afterwards, so score and pool size show what the
  // touch itself does.
  r.item->onTriggerBegin(*r.shape);
  EXPECT_EQ(r.gm->score, score + 20);
  EXPECT_FALSE(r.item->gameObject().activeSelf());
  EXPECT_EQ(r.gm->itemPoolSize(), pooled + 1);
  EXPECT_TRUE(r.audio().playLog().empty());
  EXPECT_FALSE(r.body->isKinematic());
  EXPECT_TRUE(r.shape->enabled());
  EXPECT_EQ(r.body->velocity().x, 1.0f);
}

TEST(JumpPowerup, AtTimeScaleZeroTheFlightNeitherRisesNorEnds) {
  ItemRun r;
  r.start(0);
  r.item->onTriggerBegin(*r.shape);
  r.engine.clock().setTimeScale(0);
  r.frames(1);  // the scale applies from this frame
  const float y = r.player->position().y;
  // Two seconds of real frames, four times the flight's length, which would have ended it if it
  // were counted in anything but game time.
  r.frames(120);
  EXPECT_TRUE(r.item->flying);
  EXPECT_EQ(r.player->position().y, y);
  r.engine.clock().setTimeScale(1);
  // The 0.5 s flight needs 30 frames at scale 1; the 31st is a spare against rounding.
  r.frames(31);
  EXPECT_FALSE(r.item->flying);
}

TEST(JumpPowerup, FlyingItemIsNeverRecycledAndARePlacedItemShowsItsPictureAgain) {
  ItemRun r;
  r.start(0, {0, 3, 0});
  r.item->onTriggerBegin(*r.shape);
  // The floor line passes far above the item during the flight.
  r.gm->floor->setParent(nullptr);
  // The floor is detached from its parent first so that it stays where it is put, 47 units above
  // the item. A waiting item would be recycled at once at that distance.
  r.gm->floor->setPosition({0, 50, 0});
  // A third of a second, well inside the 0.5 s flight; the next 20 frames go past its end.
  r.frames(20);
  EXPECT_TRUE(r.item->gameObject().activeSelf());
  r.frames(20);  // the flight has ended: the spent item goes back
  EXPECT_FALSE(r.item->flying);
  EXPECT_FALSE(r.item->gameObject().activeSelf());

  // The floor goes far below before the item is placed again, otherwise the item would be recycled
  // straight away.
  r.gm->floor->setPosition({0, -50, 0});
  Ref<JumpPowerup> again = r.replace(Ref<GameObject>(r.item->gameObject()), 1, {1, 8, 0});
  EXPECT_TRUE(r.picture().enabled());
  EXPECT_EQ(r.picture().sprite.name, "flight1");
  EXPECT_EQ(again->kind, 1);
}

TEST(JumpPowerup, WaitingItemGoesBackOnlyWhenStrictlyMoreThanOneBelowTheFloor) {
  // The item waits at height 3. A floor at 4.0 leaves it exactly 1 below, so it stays; at 4.5 it
  // is 1.5 below and goes back to the pool.
  for (auto [floorY, pooled] : {std::pair{4.0f, false}, std::pair{4.5f, true}}) {
    ItemRun r;
    r.start(1, {2, 3, 0});
    r.gm->floor->setParent(nullptr);
    r.gm->floor->setPosition({0, floorY, 0});
    r.frames(1);
    EXPECT_EQ(!r.item->gameObject().activeSelf(), pooled) << floorY;
  }
}

}  // namespace
}  // namespace zibbly::test
