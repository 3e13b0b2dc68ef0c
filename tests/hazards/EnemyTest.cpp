/*
 * Drives two kinds of enemy through a small run, frame by frame at 1/60 s. EnemyRun wires the
 * scene in start(); a test then places an enemy, which settles its look and patrol centre on
 * activation, and steps frames to watch it move. Touches are made by calling onTriggerBegin
 * directly, so no test waits for physics to bring two shapes together. The shield's active state
 * decides what the player's touch does: down, it is a catch that ends the run a second later; up,
 * the enemy explodes and the run goes on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "hazards/Enemy.hpp"
#include "hazards/HazardFixture.hpp"
#include "hazards/RoamingEnemy.hpp"
#include "platform/ads/AdNetwork.hpp"
#include "player/PlayerCamera.hpp"
#include "services/AdsController.hpp"

namespace zibbly::test {
namespace {

// A run whose enemy pool holds clones of an Enemy template wired like the
// scene's, with an explosion template and an ads controller; plus one
// inactive RoamingEnemy ("Roamer") for the cases both kinds share.
struct EnemyRun : HazardFixture {
  Ref<GameObject> explosionT;
  Ref<GameObject> roamer;
  Ref<AdsController> ads;
  // Copied into the looks by start(), so a test that wants other values must set them first. Both
  // lists need six entries, as start() indexes 0 to 5.
  std::vector<float> speeds{1, 2, 3, 4, 5, 6};
  std::vector<float> distances{1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f};

  void start() {
    build([this](GameManager& g, Scene& s) {
      GameObject& boom = s.createObject("Explosion");
      boom.setActive(false);
      auto& boomSound = boom.addComponent<AudioSource>();
      boomSound.clip = audio().loadClip("explosion");
      // The clone sounds by being activated, with no play call; the template stays inactive and
      // therefore silent.
      boomSound.playOnEnable = true;
      explosionT = boom;

      GameObject& adsObj = s.createObject("Ads");
      auto& a = adsObj.addComponent<AdsController>();
      a.appId = "app";
      a.interstitialUnitId = "interstitial";
      ads = a;

      GameObject& t = s.createObject("Enemy");
      // An active template would hum through playOnEnable and patrol beside its clones.
      t.setActive(false);
      auto& picture = t.addComponent<SpriteRenderer>();
      t.addComponent<Collider2D>().size = {0.72f, 0.62f};
      // Two audio sources sit on one object, so the catch sound is handed over by reference below;
      // the hum needs none because it starts on activation.
      auto& crush = t.addComponent<AudioSource>();
      crush.clip = audio().loadClip("crush");
      auto& hum = t.addComponent<AudioSource>();
      hum.clip = audio().loadClip("enemy_loop");
      hum.loop = true;
      hum.playOnEnable = true;
      hum.volume = 0.7f;
      auto& e = t.addComponent<Enemy>();
      e.catchSound = crush;
      e.explosionTemplate = boom;
      e.shield = shield;
      e.camera = camera->getComponent<PlayerCamera>();
      e.ads = a;
      e.game = g;
      e.picture = picture;
      for (std::size_t k = 0; k < 6; ++k)
        e.looks.push_back({Sprite{"enemy" + std::to_string(k)}, speeds[k], distances[k]});
      g.enemyTemplate = t;

      GameObject& m = s.createObject("Roamer");
      m.setActive(false);
      auto& mp = m.addComponent<SpriteRenderer>();
      m.addComponent<Collider2D>().radius = 0.3f;
      auto& mr = m.addComponent<RoamingEnemy>();
      mr.game = g;
      mr.picture = mp;
      // The roamer takes just the first three speeds and distances. Tests that compare both kinds
      // fill the lists with one value, so whichever look is drawn gives the same patrol.
      for (std::size_t k = 0; k < 3; ++k)
        mr.looks.push_back({Sprite{"mrenem" + std::to_string(k)}, speeds[k], distances[k]});
      roamer = m;
    });
    frames(1);
  }
  // Places an object as the run manager does: tag, position, activate.
  static void place(GameObject& o, Vec3 at, int tagDigit = 0) {
    o.setTag("EnemyType" + std::to_string(tagDigit));
    o.setPosition(at);
    // Last, because activation fixes the patrol around the position held at that moment;
    // activating first would centre it on the old place.
    o.setActive(true);
  }
  Enemy& enemy(Vec3 at = {0, 3, 0}) {
    // Taken out of the pool, so a pool size meant as a baseline has to be read after this call.
    // The returned reference is good only until the enemy is destroyed.
    Ref<GameObject> o = gm->getInactiveEnemy();
    place(*o, at);
    return *o->getComponent<Enemy>();
  }
};

TEST(Enemy, EachPlacementDrawsOneOfTheSixLooksWhateverTheTag) {
  EnemyRun r;
  r.start();
  Enemy& e = r.enemy();
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) {
    GameObject& o = e.gameObject();
    o.setActive(false);
    // The tag stays at 1 throughout: a look chosen by tag would leave one entry in seen instead of
    // six.
    EnemyRun::place(o, {0, 3, 0}, 1);
    ASSERT_GE(e.look, 0);
    ASSERT_LT(e.look, 6);
    seen.insert(e.look);
    EXPECT_EQ(e.picture->sprite.name, "enemy" + std::to_string(e.look));
    // Speeds and distances differ for each look, so a picture paired with another look's numbers
    // would show here.
    EXPECT_EQ(e.speed, r.speeds[static_cast<std::size_t>(e.look)]);
    EXPECT_EQ(e.distance, r.distances[static_cast<std::size_t>(e.look)]);
  }
  EXPECT_EQ(seen.size(), 6u);
}

// Both kinds patrol alike: x = 0, distance 2, 0.5 units a frame (30 units a
// second at 1/60 s), first to the left.
TEST(EnemyPatrol, TurnsInTheFirstFrameStrictlyPastEachBoundAndMirrorsOnTheWayRight) {
  for (bool plain : {false, true}) {
    SCOPED_TRACE(plain ? "RoamingEnemy" : "Enemy");
    EnemyRun r;
    r.speeds.assign(6, 30.0f);
    r.distances.assign(6, 2.0f);
    r.start();
    GameObject* o;
    if (plain) {
      o = r.roamer.get();
      EnemyRun::place(*o, {0, 3, 0});
    } else {
      o = &r.enemy({0, 3, 0}).gameObject();
    }
    // Standing exactly on the bound does not turn it: -2.0 at index 3 keeps scale 1, while -2.5 at
    // index 4 is past it and flips the scale in that same frame. The right side mirrors this, with
    // 2.0 at index 13 and 2.5 at index 14.
    const float xs[] = {-0.5f, -1.0f, -1.5f, -2.0f, -2.5f, -2.0f, -1.5f, -1.0f,
                        -0.5f, 0.0f,  0.5f,  1.0f,  1.5f,  2.0f,  2.5f,  2.0f};
    const float scales[] = {1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 1};
    for (int i = 0; i < 16; ++i) {
      r.frames(1);
      EXPECT_NEAR(o->position().x, xs[i], 1e-4f) << "frame " << i;
      EXPECT_EQ(o->localScale().x, scales[i]) << "frame " << i;
    }
  }
}

TEST(EnemyPatrol, AReplacedEnemyKeepsItsDirectionAndMirroringButPatrolsAroundItsNewPlace) {
  EnemyRun r;
  r.speeds.assign(6, 30.0f);
  r.distances.assign(6, 2.0f);
  r.start();
  Enemy& e = r.enemy({0, 3, 0});
  r.frames(6);  // turned at -2.5, now heading right
  ASSERT_EQ(e.direction, 1);
  GameObject& o = e.gameObject();
  r.gm->addInactiveEnemy(o);
  EnemyRun::place(o, {-1, 9, 0});
  EXPECT_EQ(e.direction, 1);
  EXPECT_EQ(o.localScale().x, -1.0f);
  EXPECT_EQ(e.startPosition.x, -1.0f);
  EXPECT_EQ(e.startPosition.y, 9.0f);
  // Five steps of 0.5 lead from -1 to 1.5. The new right bound is -1 + 2 = 1, so the fourth step,
  // landing on 1.0, does not turn it and the fifth does. Around the old centre the bound would be
  // 2 and it would still be heading right.
  r.frames(5);
  EXPECT_NEAR(o.position().x, 1.5f, 1e-4f);
  EXPECT_EQ(e.direction, 0) << "turned 2.5 right of the new centre";
}

// A band of half-width 3 at 0.1 units a frame: a sweep that would cross its
// edge is centred inward, one wider than the band is narrowed to it, and one
// placed outside is brought in at once; none ever leaves it.
TEST(EnemyPatrol, KeepsToItsBandAndStillSweepsItsWholeWidth) {
  // For x = 2.5 and distance 2 the plain sweep would be 0.5 to 4.5; shifted inward by 1.5 it keeps
  // its width of 4 and becomes -1 to 3.
  struct Case {
    float x, distance;
    float lo, hi;  // the sweep
  } cases[] = {
      {2.5f, 2.0f, -1.0f, 3.0f}, {-2.5f, 2.0f, -3.0f, 1.0f}, {0.0f, 5.0f, -3.0f, 3.0f}, {5.0f, 1.0f, 1.0f, 3.0f}};
  for (bool plain : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(plain ? "RoamingEnemy" : "Enemy") + " x=" + std::to_string(c.x));
      EnemyRun r;
      r.speeds.assign(6, 6.0f);
      r.distances.assign(6, c.distance);
      r.start();
      GameObject* o;
      if (plain) {
        o = r.roamer.get();
        o->getComponent<RoamingEnemy>()->patrolHalfWidth = 3.0f;
        EnemyRun::place(*o, {c.x, 3, 0});
      } else {
        Ref<GameObject> e = r.gm->getInactiveEnemy();
        // Set while the enemy is still inactive, so the band already holds when place() activates
        // it; the enemy() helper would place it too early.
        e->getComponent<Enemy>()->patrolHalfWidth = 3.0f;
        EnemyRun::place(*e, {c.x, 3, 0});
        o = e.get();
      }
      float lo = 10, hi = -10;
      // 300 frames at 0.1 cover 30 units, two and a half round trips of the widest sweep, which is
      // 6 across, so both ends are reached.
      for (int i = 0; i < 300; ++i) {
        r.frames(1);
        const float x = o->position().x;
        // No tolerance: the edge itself is allowed, but not even a rounding error beyond it.
        ASSERT_LE(std::fabs(x), 3.0f) << "frame " << i;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        // Mirrored while heading right, as at the patrol's own bounds.
        const int dir = plain ? o->getComponent<RoamingEnemy>()->direction : o->getComponent<Enemy>()->direction;
        EXPECT_EQ(o->localScale().x, dir == 1 ? -1.0f : 1.0f) << "frame " << i;
      }
      // The ends may be off by one step of 0.1, since turning happens on whole frames.
      EXPECT_NEAR(lo, c.lo, 0.1f + 1e-4f);
      EXPECT_NEAR(hi, c.hi, 0.1f + 1e-4f);
    }
  }
}

TEST(EnemyPatrol, BothKindsGoBackToThePoolOnlyStrictlyMoreThanOneBelowTheFloor) {
  for (bool plain : {false, true}) {
    for (auto [floorY, pooled] : {std::pair{4.0f, false}, std::pair{4.25f, true}}) {
      EnemyRun r;
      r.speeds.assign(6, 0.0f);
      r.start();
      // Detached so that the floor stays at the height set here instead of following its parent.
      r.gm->floor->setParent(nullptr);
      // The enemy stands at 3, so a floor at 4.0 puts it exactly 1 below, which keeps it, and 4.25
      // puts it 1.25 below, which pools it. These values are exact in a float, so the strict
      // comparison is really tested.
      r.gm->floor->setPosition({0, floorY, 0});
      GameObject* o = plain ? r.roamer.get() : &r.enemy().gameObject();
      if (plain) EnemyRun::place(*o, {0, 3, 0});
      const std::size_t before = r.gm->enemyPoolSize();
      r.frames(1);
      EXPECT_EQ(!o->activeSelf(), pooled) << plain << " " << floorY;
      EXPECT_EQ(r.gm->enemyPoolSize(), before + (pooled ? 1 : 0)) << "a roamer joins the pool too";
    }
  }
}

TEST(Enemy, ItsSoundsAndBuzzesAlwaysGoOutAndTheEffectsBusDecidesWhetherTheyAreHeard) {
  struct Case {
    const char* label;
    int msfx;  // what the store says: not read here
    bool busOn;
  } cases[] = {
      {"effects bus on", 0, true},
      {"effects bus off", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EnemyRun r;
    // The stored value is set opposite to the bus in both cases, so code that went by the store
    // would fail.
    r.engine.prefs().setInt(prefkeys::kEffectsOn, c.msfx);
    r.audio().setBusVolume(AudioBus::Effects, c.busOn ? 1.0f : 0.0f);
    r.start();
    Enemy& e = r.enemy();
    r.frames(1);
    const float gain = c.busOn ? 1.0f : 0.0f;
    // With the bus off this expects 0, a voice that plays muted; heard() would give -1 if the hum
    // had not started at all.
    EXPECT_FLOAT_EQ(r.heard("enemy_loop"), 0.7f * gain) << "the hum keeps its scene volume";
    Enemy& other = r.enemy({2, 3, 0});
    other.onTriggerBegin(*r.shape);  // shield down: a catch
    EXPECT_EQ(r.audio().playCount("crush"), 1);
    EXPECT_FLOAT_EQ(r.heard("crush"), gain);
    EXPECT_EQ(r.audio().vibrations(), c.busOn ? 1 : 0);
    // The roamer has no catch sound wired in this scene, so its catch is seen through the
    // vibration count alone.
    r.roamer->getComponent<RoamingEnemy>()->onTriggerBegin(*r.shape);  // a roamer's catch
    EXPECT_EQ(r.audio().vibrations(), c.busOn ? 2 : 0);
    r.shield->setActive(true);
    e.onTriggerBegin(*r.shape);  // shield up: an explosion
    EXPECT_EQ(r.audio().playCount("explosion"), 1);
    EXPECT_FLOAT_EQ(r.heard("explosion"), gain);
    EXPECT_EQ(r.audio().vibrations(), c.busOn ? 3 : 0);
  }
}

TEST(Enemy, WithTheShieldUpItExplodesForGoodAndTheRunGoesOn) {
  EnemyRun r;
  r.start();
  Enemy& e = r.enemy({1, 4, 0});
  // Becomes null once the object is destroyed; e dangles from then on and must not be used after
  // the next frame.
  Ref<GameObject> self(e.gameObject());
  r.shield->setActive(true);
  r.body->setVelocity({0, 3});
  const std::size_t pooled = r.gm->enemyPoolSize();
  e.onTriggerBegin(*r.shape);
  r.frames(1);
  EXPECT_EQ(self, nullptr) << "destroyed";
  EXPECT_EQ(r.gm->enemyPoolSize(), pooled) << "not handed back";
  EXPECT_EQ(r.body->velocity().y, 3.0f);
  EXPECT_TRUE(r.shape->enabled());
  EXPECT_FALSE(r.gm->isGameOver);
  GameObject* boom = r.engine.scene().find("Explosion(Clone)");
  ASSERT_NE(boom, nullptr);
  Ref<GameObject> boomRef(boom);
  EXPECT_TRUE(boom->activeSelf());
  EXPECT_EQ(boom->position().x, 1.0f);
  EXPECT_EQ(boom->position().y, 4.0f);
  EXPECT_EQ(r.audio().playCount("explosion"), 1) << "the explosion brings its own sound";
  r.frames(27);  // 28 frames after the touch: 0.467 s
  EXPECT_NE(boomRef, nullptr);
  // 31 frames after the touch make 0.517 s, just past the half second.
  r.frames(3);
  EXPECT_EQ(boomRef, nullptr) << "gone 0.5 s after the touch";
}

TEST(Enemy, ACatchDropsThePlayerAndOneSecondLaterOffersTheAdThenEndsTheRun) {
  EnemyRun r;
  r.engine.addSystem(std::make_unique<AdNetwork>(AdNetwork::Mode::Fill, r.log, AdNetwork::Timing{0.05, 4.0, 5.0}));
  r.engine.prefs().setInt(prefkeys::kEffectsOn, 1);
  r.start();
  r.frames(10);  // the interstitial loads
  const AdNetwork& net = *r.engine.system<AdNetwork>();
  Enemy& e = r.enemy();
  r.body->setVelocity({2, 5});
  e.onTriggerBegin(*r.shape);
  const double caught = r.now();
  EXPECT_EQ(r.audio().playCount("crush"), 1);
  EXPECT_TRUE(r.camera->getComponent<PlayerCamera>()->shakeDownward);
  EXPECT_EQ(r.body->velocity().x, 0.0f);
  EXPECT_EQ(r.body->velocity().y, 0.0f);
  EXPECT_EQ(r.body->getGravityScale(), 3.0f);
  EXPECT_FALSE(r.shape->enabled()) << "the player now falls through everything";
  EXPECT_EQ(e.catches(), 1);
  // Stops one frame short of the full second: 59 frames pass with the run still going, and the
  // 60th, stepped below, must end it. The 1e-6 keeps rounding in the clock from adding a frame.
  while (r.now() + 1.0 / 60.0 < caught + 1.0 - 1e-6) {
    r.frames(1);
    ASSERT_FALSE(r.gm->isGameOver);
  }
  EXPECT_EQ(net.counts().interstitialsShown, 0);
  r.frames(1);
  EXPECT_TRUE(r.gm->isGameOver);
  EXPECT_EQ(net.counts().interstitialsShown, 1) << "offered in the same step";
  EXPECT_TRUE(e.gameObject().activeSelf()) << "the enemy patrols on";
}

TEST(Enemy, OnlyAnObjectNamedPlayerIsCaughtOrBlowsItUp) {
  for (bool shieldUp : {false, true}) {
    // The lower-case name shows that the match is case-sensitive.
    for (const char* name : {"Item7", "coin(Clone)", "Tile4", "player"}) {
      EnemyRun r;
      r.start();
      Enemy& e = r.enemy();
      Ref<GameObject> self(e.gameObject());
      r.shield->setActive(shieldUp);
      Collider2D& other = r.toucher(name);
      e.onTriggerBegin(other);
      // 70 frames are about 1.17 s, longer than the one-second delay after a catch, so a run
      // wrongly set to end would have ended by now.
      r.frames(70);
      EXPECT_NE(self, nullptr) << name;
      EXPECT_TRUE(other.enabled()) << name;
      // A catch would have raised this to 3 and disabled the collider.
      EXPECT_EQ(other.attachedRigidbody()->getGravityScale(), 0.0f) << name;
      EXPECT_FALSE(r.gm->isGameOver) << name;
      EXPECT_EQ(r.engine.scene().find("Explosion(Clone)"), nullptr) << name;
    }
  }
}

}  // namespace
}  // namespace zibbly::test
