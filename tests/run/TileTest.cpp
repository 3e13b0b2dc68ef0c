#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/assets/SpriteLibrary.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "player/Player.hpp"
#include "run/GameManager.hpp"
#include "run/Tile.hpp"
#include "scene/SceneTuning.hpp"
#include "shared/PrefKeys.hpp"
#include "support/GameFixture.hpp"

namespace zibbly::test {
namespace {

// The real scene, run started, with one platform picked out and retagged.
struct TileRun : GameFixture {
  GameManager* gm = nullptr;
  Rigidbody2D* playerBody = nullptr;
  Collider2D* playerCol = nullptr;
  void start() {
    engine.prefs().setInt(prefkeys::kControlMode, 1);
    load();
    frames(2);
    gm = &comp<GameManager>("GameManager");
    gm->resumeGame();
    frames(1);
    playerBody = obj("Player").getComponent<Rigidbody2D>();
    playerCol = obj("Player").getComponent<Collider2D>();
  }
  // Re-places platform `name` as kind `kind` at (x, y), as the run manager does.
  Tile& place(const std::string& name, int kind, Vec3 at = {0, 20, 0}) {
    GameObject& t = obj(name);
    t.setActive(false);
    t.setPosition(at);
    t.setTag("TileType" + std::to_string(kind));
    t.setActive(true);
    return *t.getComponent<Tile>();
  }
};

TEST(Tile, LandingByKind) {
  struct Case {
    int kind;
    float strength;
    bool falls;
    bool sound;
  } cases[] = {
      {1, 1.0f, true, true},   {2, 1.0f, true, false},  {3, 1.5f, false, false},
      {4, 1.0f, false, false}, {5, 1.0f, false, false},
  };
  for (const Case& c : cases) {
    TileRun r;
    r.start();
    Tile& tile = r.place("Tile5", c.kind);
    r.playerBody->setVelocity({0, -3});
    const int cracks = r.audio().playCount("platform_fall");
    // Called directly, with no frame in between, so the velocity read next is what the landing
    // set. The bounce replaces the incoming -3 and doesn't add to it: kind 3 gives 16 * 1.5 = 24
    // over the player's mass.
    tile.onTriggerBegin(*r.playerCol);
    EXPECT_FLOAT_EQ(r.playerBody->velocity().y, 16.0f * c.strength / tuning::kPlayerMass) << c.kind;
    EXPECT_EQ(tile.gameObject().getComponent<Rigidbody2D>()->getGravityScale() == 1.0f, c.falls) << c.kind;
    EXPECT_EQ(r.audio().playCount("platform_fall") == cracks + 1, c.sound) << c.kind;
  }
}

// Each platform draws its normal look once, after its first enabling: from
// the first frame on, a normal platform wears the look it breaks by, one of
// the first five kinds' (never the vertical mover's), and over a few courses
// every one of them comes up. One the way up from the start ground depends on
// never wears the broken look.
TEST(Tile, ANormalPlatformWearsOneOfTheFirstFiveLooksDrawnFromTheStart) {
  std::set<std::string> worn;
  for (unsigned seed : {7u, 8u, 9u}) {
    TileRun r;
    r.engine.random().setSeed(seed);
    r.start();
    for (GameObject* o : r.engine.scene().objects()) {
      const Tile* tile = o->getComponent<Tile>();
      if (!tile || !o->activeInHierarchy() || tile->kind != PlatformKind::Normal) continue;
      const std::string& look = o->getComponent<SpriteRenderer>()->sprite.name;
      EXPECT_EQ(look, tile->look().name) << o->name();
      if (tile->mustHold) {
        EXPECT_NE(look, traitsOf(PlatformKind::Broken).sprite) << o->name();
      } else {
        EXPECT_EQ(look, tile->looks.at(0).name) << o->name();
      }
      worn.insert(look);
    }
  }
  std::set<std::string> firstFive;
  for (std::size_t k = 0; k < 5; ++k) firstFive.insert(kPlatformTraits[k].sprite);
  EXPECT_EQ(worn, firstFive);
}

// A normal platform in the broken look breaks as a broken one does, with its
// sound; in another look it holds. Placed where the way up from the start
// ground depends on it, it holds in its own look whatever its draw.
TEST(Tile, NormalPlatformBreaksWithItsSoundOnlyWhenItWearsTheBrokenLook) {
  struct Case {
    PlatformKind drawn;
    bool mustHold;
    const char* worn;
    bool breaks;
  } cases[] = {
      {PlatformKind::Broken, false, "tile_broken", true},  {PlatformKind::Spring, false, "tile_spring", false},
      {PlatformKind::Normal, false, "tile_normal", false}, {PlatformKind::Broken, true, "tile_normal", false},
      {PlatformKind::Spring, true, "tile_spring", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.worn << (c.mustHold ? ", must hold" : ""));
    TileRun r;
    r.start();
    Tile& tile = *r.obj("Tile6").getComponent<Tile>();
    tile.looks.at(0) = r.engine.sprites().load(traitsOf(c.drawn).sprite);
    tile.mustHold = c.mustHold;
    r.place("Tile6", 0);
    EXPECT_EQ(tile.gameObject().getComponent<SpriteRenderer>()->sprite.name, c.worn);
    r.playerBody->setVelocity({0, -1});
    const int cracks = r.audio().playCount("platform_fall");
    tile.onTriggerBegin(*r.playerCol);
    EXPECT_FLOAT_EQ(r.playerBody->velocity().y, 16.0f / tuning::kPlayerMass) << "an ordinary bounce";
    EXPECT_EQ(tile.gameObject().getComponent<Rigidbody2D>()->getGravityScale() == 1.0f, c.breaks);
    EXPECT_EQ(r.audio().playCount("platform_fall"), cracks + (c.breaks ? 1 : 0));
  }
}

TEST(Tile, AFallingOrRestingPlayerLandsARisingOneAndOtherObjectsPassThrough) {
  // Zero is the boundary: landing needs vy <= 0, so a player at rest bounces, while one rising at
  // 2 keeps that speed.
  for (float vy : {-2.0f, 0.0f, 2.0f}) {
    TileRun r;
    r.start();
    Tile& tile = r.place("Tile7", 1);
    r.playerBody->setVelocity({0, vy});
    tile.onTriggerBegin(*r.playerCol);
    const bool lands = vy <= 0;
    EXPECT_FLOAT_EQ(r.playerBody->velocity().y, lands ? 16.0f / tuning::kPlayerMass : vy) << vy;
    EXPECT_EQ(tile.gameObject().getComponent<Rigidbody2D>()->getGravityScale(), lands ? 1.0f : 0.0f) << vy;
  }
  TileRun r;
  r.start();
  Tile& tile = r.place("Tile7", 1);
  r.playerBody->setVelocity({0, -2});
  tile.onTriggerBegin(*r.obj("Tile8").getComponent<Collider2D>());  // not a "Player"
  EXPECT_FLOAT_EQ(r.playerBody->velocity().y, -2.0f);
  EXPECT_EQ(tile.gameObject().getComponent<Rigidbody2D>()->getGravityScale(), 0.0f);
}

TEST(Tile, RecycledStrictlyMoreThanOneBelowTheFloorLineAndStandsStillWhenReused) {
  TileRun r;
  r.start();
  const float floorY = r.gm->floor->position().y;
  // Kind 2 doesn't move by itself, so the platform stays at exactly one below the line and tests
  // that the comparison is strict.
  Tile& tile = r.place("Tile9", 2, {1, floorY - 1.0f, 0});
  r.frames(1);
  EXPECT_TRUE(tile.gameObject().activeSelf()) << "exactly 1.0 below: not yet";
  const int score = r.gm->score;
  tile.gameObject().getComponent<Rigidbody2D>()->setGravityScale(1);  // falling
  tile.gameObject().getComponent<Rigidbody2D>()->setVelocity({0, -5});
  r.frames(2);
  // It went back to the pool and, the pool being otherwise empty, straight to the top.
  EXPECT_EQ(r.gm->score, score + 5);
  EXPECT_GT(tile.gameObject().position().y, floorY + 20);
  auto* body = tile.gameObject().getComponent<Rigidbody2D>();
  // The gravity and speed of the fall must be cleared on re-use, or the platform would go on
  // dropping from its new place.
  EXPECT_EQ(body->getGravityScale(), 0.0f);
  EXPECT_FLOAT_EQ(body->velocity().y, 0.0f);
  const float placed = tile.gameObject().position().y;
  r.frames(30);
  // Re-use can change the kind, and a vertical mover leaves its placed height by design.
  if (tile.kind != PlatformKind::MovingVertical) {
    EXPECT_NEAR(tile.gameObject().position().y, placed, 1e-4f) << "a re-used platform stands still";
  }
}

// Each mover sweeps by its own record (the other mover's differs), around
// where it was placed, and a re-used one around its new place, keeping the
// direction it had.
TEST(Tile, MoversSweepAroundTheirPlacementAndKeepTheirDirection) {
  struct Case {
    PlatformKind kind, other;
    float speed, distance;
  } cases[] = {{PlatformKind::MovingHorizontal, PlatformKind::MovingVertical, 3.0f, 1.0f},
               {PlatformKind::MovingVertical, PlatformKind::MovingHorizontal, 1.8f, 0.6f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    TileRun r;
    r.start();
    r.gm->settings.platform(c.kind).speed = c.speed;
    r.gm->settings.platform(c.kind).distance = c.distance;
    // These values differ from the tested record, so a tile that read the wrong one would sweep
    // 2.5 to each side and fail the bounds.
    r.gm->settings.platform(c.other).speed = 5.0f;
    r.gm->settings.platform(c.other).distance = 2.5f;
    const bool horizontal = c.kind == PlatformKind::MovingHorizontal;
    auto along = [&](Vec3 v) { return horizontal ? v.x : v.y; };
    auto across = [&](Vec3 v) { return horizontal ? v.y : v.x; };
    Tile& tile = r.place("Tile10", static_cast<int>(index(c.kind)), {0, 30, 0});
    GameObject& t = tile.gameObject();
    // One frame's travel: 3 / 60 = 0.05 or 1.8 / 60 = 0.03. In 240 frames that is 12 or 7.2 units,
    // about three full sweeps of 4 or 2.4 units, so both ends are reached.
    const float step = c.speed / 60.0f;
    // Sweeps for four seconds; checks the range around `centre` on its axis.
    auto sweepsAround = [&](Vec3 centre) {
      float lo = along(centre), hi = along(centre);
      for (int i = 0; i < 240; ++i) {
        r.frames(1);
        lo = std::min(lo, along(t.position()));
        hi = std::max(hi, along(t.position()));
        ASSERT_NEAR(across(t.position()), across(centre), 1e-4f);
      }
      // The turn comes after the bound is passed, so the far point overshoots by up to one step:
      // around 0, with distance 1 and step 0.05, the low end lies between -1.05 and -1.
      EXPECT_NEAR(lo, along(centre) - c.distance, step + 1e-3f);
      EXPECT_NEAR(hi, along(centre) + c.distance, step + 1e-3f);
      EXPECT_LT(lo, along(centre) - c.distance) << "turns in the frame it has passed the bound";
    };
    sweepsAround({0, 30, 0});
    const int dir = tile.sweepDirection();
    const Vec3 there{2, 40, 0};
    r.place("Tile10", static_cast<int>(index(c.kind)), there);
    EXPECT_EQ(tile.sweepDirection(), dir);
    r.frames(1);
    // Direction 1 is towards larger values. Around x = 2 the first frame must therefore give 2.05
    // or 1.95, depending on the direction kept.
    EXPECT_NEAR(along(t.position()), along(there) + (dir == 1 ? step : -step), 1e-4f);
    sweepsAround(there);
  }
  // Distance 0 jitters by about a frame's step on either side.
  TileRun r;
  r.start();
  r.gm->settings.platform(PlatformKind::MovingHorizontal).speed = 3;
  r.gm->settings.platform(PlatformKind::MovingHorizontal).distance = 0;
  Tile& tile = r.place("Tile10", 4, {0, 50, 0});
  for (int i = 0; i < 10; ++i) {
    r.frames(1);
    EXPECT_LE(std::fabs(tile.gameObject().position().x), 3.0f / 60.0f + 1e-4f);
  }
}

TEST(Tile, TagsChooseTheKindAndUnknownTagsKeepIt) {
  TileRun r;
  r.start();
  Tile& tile = r.place("Tile11", 3);
  EXPECT_EQ(tile.kind, PlatformKind::Spring);
  EXPECT_EQ(tile.gameObject().getComponent<SpriteRenderer>()->sprite.name, "tile_spring");
  GameObject& t = tile.gameObject();
  t.setActive(false);
  // There is no kind 9, so enabling finds no kind in the tag and the tile stays a spring.
  t.setTag("TileType9");
  t.setActive(true);
  EXPECT_EQ(tile.kind, PlatformKind::Spring);
}

TEST(PlatformTag, WrittenAndReadBackForEveryKindAndNothingElseParses) {
  for (const PlatformTraits& t : kPlatformTraits) {
    EXPECT_EQ(platformTag(t.kind), "TileType" + std::to_string(index(t.kind)));
    EXPECT_EQ(platformKindFromTag(platformTag(t.kind)), t.kind);
  }
  const std::string pastTheLast = "TileType" + std::to_string(kPlatformKindCount);
  for (const std::string& bad : {std::string(), std::string("TileType"), pastTheLast, std::string("TileType9"),
                                 std::string("TileType-1"), std::string("TileType01"), std::string("TileType3 "),
                                 std::string("tiletype3"), std::string("ItemType3"), std::string("xTileType3")})
    EXPECT_EQ(platformKindFromTag(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace zibbly::test
