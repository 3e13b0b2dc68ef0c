#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/SpriteLibrary.hpp"
#include "platform/core/Random.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "run/RunFixture.hpp"
#include "run/Tile.hpp"
#include "scene/SceneTuning.hpp"
#include "shared/Difficulty.hpp"
#include "shared/EnemyLook.hpp"
#include "shared/ItemKind.hpp"
#include "shared/PoolTags.hpp"
#include "shared/PrefKeys.hpp"
#include "support/GameFixture.hpp"
#include "support/WriteLogStore.hpp"

namespace zibbly::test {
namespace {

struct WeightCase {
  const char* label;
  float w[6];
  // expected kind for n = 0, 1, 2, ... (as many entries as listed; -2 ends the list)
  int kinds[12];
};

class GameManagerWeights : public ::testing::TestWithParam<WeightCase> {};

TEST_P(GameManagerWeights, WholeNumberDrawPicksTheFirstKindWhoseRunningSumReachesIt) {
  const WeightCase& c = GetParam();
  RunFixture f;
  f.build([&](GameManager& g) {
    for (std::size_t k = 0; k < kPlatformKindCount; ++k) g.settings.platforms[k].probabilityWeight = c.w[k];
  });
  for (int n = 0; n < 12 && c.kinds[n] != -2; ++n) {
    const auto kind = f.gm->kindForDraw(n);
    EXPECT_EQ(kind ? static_cast<int>(*kind) : -1, c.kinds[n]) << c.label << " n=" << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, GameManagerWeights,
                         ::testing::Values(
                             // 5,1,1,1,1,1: normal wins 0..5, then one each; vertical only at exactly 10.
                             WeightCase{"five-ones", {5, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, -1}},
                             // All zero: every draw (only n = 0 is possible) is normal.
                             WeightCase{"zeros", {0, 0, 0, 0, 0, 0}, {0, -1, -2}},
                             // 0.5 each (total 3): normal, broken, spring; one-time and horizontal never.
                             WeightCase{"halves", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {0, 1, 3, 5, -1, -2}}),
                         [](const ::testing::TestParamInfo<WeightCase>& tc) {
                           std::string name = tc.param.label;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

// The authored weights through the real draw: thousands of recycles with the
// game's generator, each kind's share counted from the tags it was placed with.
TEST(GameManager, EveryKindComesUpInItsAuthoredShare) {
  RunFixture f;
  f.build([](GameManager& g) {
    g.settings = tuning::gameSettings();
    g.settings.itemAppearProbability = 0;
    g.settings.enemyProbability = 0;
  });
  f.frames(1);
  std::array<int, kPlatformKindCount> count{};
  GameObject& tile = f.obj("Tile0");
  const int placements = 20000;
  for (int i = 0; i < placements; ++i) {
    f.gm->addInactiveTile(tile);  // the pool being otherwise empty, the same platform comes back
    const auto kind = platformKindFromTag(tile.tag());
    ASSERT_TRUE(kind) << tile.tag();
    ++count[index(*kind)];
  }
  const double share[kPlatformKindCount] = {0.50, 0.12, 0.10, 0.08, 0.12, 0.08};
  for (std::size_t k = 0; k < kPlatformKindCount; ++k)
    EXPECT_NEAR(count[k] / double(placements), share[k], 0.01) << "kind " << k;
}

// Items and enemies are tagged from their tables: every item kind comes up,
// evenly, and nothing else; every enemy tag names a roamer's look.
TEST(GameManager, PlacedItemsAndEnemiesAreTaggedFromTheirTablesEvenly) {
  RunFixture f;
  f.build([](GameManager& g) {
    g.settings.itemAppearProbability = 2;  // every step places one of each
    g.settings.enemyProbability = 2;
  });
  f.frames(1);
  std::array<int, kItemKindCount> items{};
  std::array<int, kRoamers.size()> enemies{};
  const int placements = 6000;
  GameObject& tile = f.obj("Tile0");
  GameObject& item = f.obj("Item0");
  GameObject& enemy = f.obj("Enemy0");
  for (int i = 0; i < placements; ++i) {
    // The first layout took every pooled one: each step places the two just handed back.
    f.gm->addInactiveItem(item);
    f.gm->addInactiveEnemy(enemy);
    f.gm->addInactiveTile(tile);
    ASSERT_TRUE(item.activeSelf());
    ASSERT_TRUE(enemy.activeSelf());
    const int n = pooltags::numberAfter(item.tag(), pooltags::kItemTagPrefix);
    const int m = pooltags::numberAfter(enemy.tag(), pooltags::kEnemyTagPrefix);
    ASSERT_EQ(item.tag(), itemTag(static_cast<ItemKind>(n)));
    ASSERT_GE(n, 0);
    ASSERT_LT(n, static_cast<int>(kItemKindCount));
    ASSERT_GE(m, 0);
    ASSERT_LT(m, static_cast<int>(kRoamers.size()));
    ++items.at(static_cast<std::size_t>(n));
    ++enemies.at(static_cast<std::size_t>(m));
  }
  for (int c : items) EXPECT_NEAR(c / double(placements), 1.0 / kItemKindCount, 0.03);
  for (int c : enemies) EXPECT_NEAR(c / double(placements), 1.0 / kRoamers.size(), 0.03);
}

TEST(GameManager, FirstLayoutPlacesFortyPlatformsUpwardFromTwoAndEmptiesThePool) {
  RunFixture f;
  f.build([](GameManager& g) {
    g.settings.platform(PlatformKind::Normal) = {1, 1.2f, 2.0f};
    g.settings.platform(PlatformKind::Spring) = {1, 1.5f, 1.5f};
  });
  f.frames(1);
  EXPECT_EQ(f.gm->tilePoolSize(), 0u);
  float prev = 0;
  for (int i = 0; i < 40; ++i) {
    GameObject& t = f.obj("Tile" + std::to_string(i));
    EXPECT_TRUE(t.activeSelf());
    ASSERT_EQ(t.tag().substr(0, 8), "TileType");
    const int kind = t.tag()[8] - '0';
    EXPECT_TRUE(kind == 0 || kind == 3) << t.tag();
    const float y = t.position().y;
    if (i == 0) {
      EXPECT_FLOAT_EQ(y, 2.0f);
    } else {
      const float gap = y - prev;
      const int prevKind = f.obj("Tile" + std::to_string(i - 1)).tag()[8] - '0';
      if (prevKind == 3)
        EXPECT_NEAR(gap, 1.5f, 1e-4f);
      else
        EXPECT_TRUE(gap >= 1.2f - 1e-4f && gap <= 2.0f + 1e-4f) << gap;
    }
    EXPECT_LE(std::fabs(t.position().x), 3.6f);
    prev = y;
  }
  EXPECT_EQ(f.gm->enemyPoolSize() + f.gm->itemPoolSize(), 80u) << "default chances are zero";
  EXPECT_TRUE(f.gm->isGamePaused);
  // Energy items: about one per five slots (so a few in every run), each
  // 15..299 above the player.
  int energy = 0;
  for (GameObject* o : f.engine.scene().objects())
    if (o->tag() == "energyy" && o->name() != "Energy") {
      ++energy;
      EXPECT_TRUE(o->activeSelf());
      EXPECT_GE(o->position().y, 15.0f);
      EXPECT_LT(o->position().y, 300.0f);
      EXPECT_GE(o->position().x, -3.0f);
      EXPECT_LE(o->position().x, 4.0f);
    }
  EXPECT_GE(energy, 3);
  EXPECT_LE(energy, 16);
}

TEST(GameManager, RecycleScoresFiveRaisesTheDifficultysBestAndReusesThePlatformAtTheTop) {
  RunFixture f;
  f.build();
  PrefStore& prefs = f.engine.prefs();
  f.gm->difficulty = &rowOf(Difficulty::Normal);
  prefs.setInt(prefkeys::kBestScoreNormal, 7);
  prefs.setInt(prefkeys::kBestScoreOverall, 200);
  f.frames(1);
  const float top = f.gm->placementHeight();
  GameObject& t0 = f.obj("Tile0");
  f.gm->addInactiveTile(t0);
  EXPECT_EQ(f.gm->score, 5);
  EXPECT_TRUE(t0.activeSelf());
  EXPECT_FLOAT_EQ(t0.position().y, top);
  EXPECT_EQ(prefs.getInt(prefkeys::kBestScoreNormal), 7) << "5 does not beat 7";
  EXPECT_EQ(f.scoreText->text, "5");
  EXPECT_EQ(f.bestText->text, "7");
  f.gm->addInactiveTile(f.obj("Tile1"));
  EXPECT_EQ(prefs.getInt(prefkeys::kBestScoreNormal), 10);
  EXPECT_EQ(f.bestText->text, "10");
  EXPECT_EQ(prefs.getInt(prefkeys::kBestScoreOverall), 200) << "a normal run raises bestScore only at its end";
}

TEST(GameManager, EachDifficultyRaisesOnlyItsOwnBestScore) {
  for (const DifficultyRow& row : kDifficulties) {
    RunFixture f;
    f.build();
    f.gm->difficulty = &row;
    // What the store says does not change the run's difficulty.
    f.engine.prefs().setInt(prefkeys::kDifficulty, 0);
    f.frames(1);
    f.gm->addInactiveTile(f.obj("Tile0"));
    for (const DifficultyRow& other : kDifficulties)
      EXPECT_EQ(f.engine.prefs().has(other.bestScoreKey), &other == &row) << row.label << ", " << other.bestScoreKey;
    EXPECT_EQ(f.engine.prefs().getInt(row.bestScoreKey), 5);
  }
}

TEST(GameManager, EndGameRaisesBestScoreOnlyAboveWhatIsStored) {
  struct Case {
    int stored;  // -1: not stored
    int want;
  } cases[] = {{-1, 35}, {20, 35}, {35, 35}, {500, 500}};
  for (const Case& c : cases) {
    RunFixture f;
    f.build();
    if (c.stored >= 0) f.engine.prefs().setInt(prefkeys::kBestScoreOverall, c.stored);
    f.frames(1);
    f.gm->score = 35;
    f.gm->endGame();
    EXPECT_EQ(f.engine.prefs().getInt(prefkeys::kBestScoreOverall), c.want) << c.stored;
  }
}

// Each placement step raises the placement height before its item and enemy
// go up, so they stand where the step's next platform will.
TEST(GameManager, ItemsAndEnemiesStandAtTheNextPlatformsHeightEachAtItsOwnX) {
  RunFixture f;
  f.build([](GameManager& g) {
    g.settings.itemAppearProbability = 2;
    g.settings.enemyProbability = 2;
  });
  f.frames(1);
  for (int i = 0; i + 1 < 40; ++i) {
    const std::string n = std::to_string(i);
    const float next = f.obj("Tile" + std::to_string(i + 1)).position().y;
    GameObject& item = f.obj("Item" + n);
    GameObject& enemy = f.obj("Enemy" + n);
    EXPECT_FLOAT_EQ(item.position().y, next) << i;
    EXPECT_FLOAT_EQ(enemy.position().y, next) << i;
    EXPECT_NE(item.position().x, enemy.position().x) << i;
    EXPECT_LE(std::fabs(item.position().x), 3.6f);
  }
}

// The chance tests are strict: a draw equal to the chance places nothing, the
// next float above it does. The draws of one recycle are predicted on a copy
// of the game's generator, in the order a placement step makes them: the
// platform's kind, x and gap, the item's x and chance, the enemy's chance.
TEST(GameManager, AnItemOrEnemyIsPlacedOnlyWhenTheDrawIsStrictlyBelowItsChance) {
  for (bool item : {true, false})
    for (bool above : {false, true}) {
      SCOPED_TRACE(std::string(item ? "item" : "enemy") + (above ? ", chance just above the draw" : ", equal"));
      RunFixture f;
      f.build();
      f.frames(1);
      Random next = f.engine.random();
      next.range(0.0f, f.gm->totalProbabilityWeight());
      next.range(-f.gm->placementHalfWidth, f.gm->placementHalfWidth);
      next.range(1.5f, 1.5f);
      next.range(-f.gm->placementHalfWidth, f.gm->placementHalfWidth);
      const float itemDraw = next.range(0.0f, 1.0f);
      const float enemyDraw = next.range(0.0f, 1.0f);
      const float draw = item ? itemDraw : enemyDraw;
      const float chance = above ? std::nextafter(draw, 2.0f) : draw;
      (item ? f.gm->settings.itemAppearProbability : f.gm->settings.enemyProbability) = chance;
      const std::size_t items = f.gm->itemPoolSize(), enemies = f.gm->enemyPoolSize();
      f.gm->addInactiveTile(f.obj("Tile0"));
      EXPECT_EQ(f.gm->itemPoolSize(), items - (item && above ? 1 : 0));
      EXPECT_EQ(f.gm->enemyPoolSize(), enemies - (!item && above ? 1 : 0));
    }
}

TEST(GameManager, NoDifficultySkipsTheBestScoreButEndGameStillRaisesBestScore) {
  RunFixture f;
  f.build();
  f.frames(1);
  f.scoreText->text = "keep";
  f.gm->addInactiveTile(f.obj("Tile0"));
  EXPECT_EQ(f.scoreText->text, "keep");
  EXPECT_FALSE(f.engine.prefs().has(prefkeys::kBestScoreOverall));
  f.gm->endGame();
  EXPECT_EQ(f.engine.prefs().getInt(prefkeys::kBestScoreOverall), 5);
}

TEST(GameManager, DifficultyStepNeedsStrictlyMoreThanTenSecondsSinceTheLast) {
  RunFixture f;
  f.build([](GameManager& g) { g.settings.enemyProbability = 0; });
  f.frames(599);  // game time 599/60 < 10
  f.gm->addInactiveTile(f.obj("Tile0"));
  EXPECT_FLOAT_EQ(f.gm->settings.enemyProbability, 0.0f);
  f.frames(1);  // exactly 10 s
  f.gm->addInactiveTile(f.obj("Tile1"));
  EXPECT_FLOAT_EQ(f.gm->settings.enemyProbability, 0.0f);
  f.frames(1);
  f.gm->addInactiveTile(f.obj("Tile2"));
  EXPECT_FLOAT_EQ(f.gm->settings.enemyProbability, 0.01f);
  f.gm->addInactiveTile(f.obj("Tile3"));
  EXPECT_FLOAT_EQ(f.gm->settings.enemyProbability, 0.01f) << "the next step is 10 s later";
}

TEST(GameManager, EndGameHintsAreDueAgainOnlyBelowOneHundred) {
  for (int score : {95, 100}) {
    auto store = std::make_unique<WriteLogStore>();
    const WriteLogStore& writes = *store;
    RunFixture f(std::move(store));
    f.build();
    f.frames(1);
    f.gm->score = score;
    f.gm->endGame();
    EXPECT_EQ(f.engine.prefs().has(prefkeys::kTiltHintsDue), score < 100) << score;
    EXPECT_EQ(f.engine.prefs().has(prefkeys::kButtonHintsDue), score < 100) << score;
    EXPECT_EQ(writes.together(std::string(prefkeys::kTiltHintsDue) + "+" + prefkeys::kButtonHintsDue), score < 100)
        << "both modes' hints, in one commit";
    EXPECT_EQ(f.engine.prefs().getInt(prefkeys::kBestScoreOverall), score);
  }
}

TEST(GameManager, EndGameShowsGameOverStopsTheCameraAndPutsItBack) {
  RunFixture f;
  f.build();
  f.frames(1);
  f.camera->setPosition({0.5f, 40, -10});
  f.gm->endGame();
  EXPECT_TRUE(f.gm->isGameOver);
  EXPECT_TRUE(f.gameOverPanel->activeSelf());
  EXPECT_FALSE(f.camera->getComponent<PlayerCamera>()->enabled());
  EXPECT_EQ(f.camera->position(), (Vec3{0, 6.6f, -10}));
  EXPECT_FALSE(f.obj("gCoins").activeSelf());
  EXPECT_TRUE(f.obj("deadCoins").activeSelf());
  EXPECT_FALSE(f.obj("buttons").activeSelf());
  f.gm->endGame();  // a second call changes nothing further
  EXPECT_TRUE(f.gm->isGameOver);
}

// A run ends once: with everything the first end did undone, a second end
// (an enemy's delayed one after the back key ended the run, say) does none of
// it again.
TEST(GameManager, ASecondEndGameDoesNothing) {
  RunFixture f;
  f.build();
  f.frames(1);
  f.gm->difficulty = &rowOf(Difficulty::Normal);
  f.gm->score = 40;
  f.gm->endGame();
  PrefStore& prefs = f.engine.prefs();
  ASSERT_TRUE(prefs.has(prefkeys::kTiltHintsDue));
  prefs.remove(prefkeys::kTiltHintsDue);
  prefs.remove(prefkeys::kButtonHintsDue);
  f.gm->score = 95;  // a score item taken after the end
  f.obj("buttons").setActive(true);
  f.obj("gCoins").setActive(true);
  f.obj("deadCoins").setActive(false);
  f.obj("menuss").setActive(true);
  PlayerCamera& follow = *f.camera->getComponent<PlayerCamera>();
  follow.setEnabled(true);
  f.gameOverPanel->setActive(false);
  f.camera->setPosition({0, 30, -10});
  f.scoreText->text = "keep";
  f.bestText->text = "keep";

  f.gm->endGame();
  EXPECT_FALSE(prefs.has(prefkeys::kTiltHintsDue));
  EXPECT_FALSE(prefs.has(prefkeys::kButtonHintsDue));
  EXPECT_EQ(prefs.getInt(prefkeys::kBestScoreOverall), 40);
  EXPECT_TRUE(f.obj("buttons").activeSelf());
  EXPECT_TRUE(f.obj("gCoins").activeSelf());
  EXPECT_FALSE(f.obj("deadCoins").activeSelf());
  EXPECT_TRUE(f.obj("menuss").activeSelf());
  EXPECT_TRUE(follow.enabled());
  EXPECT_FALSE(f.gameOverPanel->activeSelf()) << "the card is not shown again";
  EXPECT_EQ(f.camera->position(), (Vec3{0, 30, -10})) << "nor the camera put back again";
  EXPECT_EQ(f.scoreText->text, "keep");
  EXPECT_EQ(f.bestText->text, "keep");
}

TEST(GameManager, EmptyPoolSkipsThatPlacementAndTheRunGoesOn) {
  RunFixture f;
  f.build([](GameManager& g) { g.settings.itemAppearProbability = 2.0f; });  // every step wants an item
  f.frames(1);
  EXPECT_EQ(f.gm->itemPoolSize(), 0u);
  const int before = f.gm->skippedPlacements();
  f.gm->addInactiveTile(f.obj("Tile0"));
  EXPECT_EQ(f.gm->skippedPlacements(), before + 1);
  EXPECT_EQ(f.gm->score, 5);
  EXPECT_TRUE(f.obj("Tile0").activeSelf());
}

TEST(GameManager, ScoreLabelIsShownOnlyWhileTheRunIsNotPaused) {
  RunFixture f;
  f.build();
  f.frames(2);
  GameObject& label = f.scoreLabel->gameObject();
  EXPECT_FALSE(label.activeSelf()) << "no score before the run starts";
  f.gm->isGamePaused = false;
  f.gm->score = 35;
  f.frames(1);
  EXPECT_TRUE(label.activeSelf());
  EXPECT_EQ(f.scoreLabel->text, "35");
  f.gm->isGameOver = true;
  f.frames(1);
  EXPECT_TRUE(label.activeSelf()) << "still shown after the run has ended";
  f.gm->pauseGame();
  f.frames(1);
  EXPECT_FALSE(label.activeSelf());
}

// Once the run is over the course still recycles, but nothing it does moves
// the score, the card's numbers or the stored best scores; and the card shows
// the difficulty's stored best even when no platform was recycled in the run.
TEST(GameManager, TheCardShowsTheStoredBestAndNothingChangesOnceTheRunIsOver) {
  struct Case {
    int gamePlay;
    const char* key;
    int stored;
    int score;
    const char* best;  // what the card shows
  } cases[] = {
      {2, prefkeys::kBestScoreNormal, 250, 0, "250"},  // ended before the first recycle
      {3, prefkeys::kBestScoreHard, 40, 90, "90"},
      {1, prefkeys::kBestScoreOverall, 120, 60, "120"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    RunFixture f;
    f.build();
    PrefStore& prefs = f.engine.prefs();
    f.gm->difficulty = difficultyFromStored(c.gamePlay);
    prefs.setInt(c.key, c.stored);
    f.frames(1);
    f.gm->score = c.score;
    if (c.score > c.stored) prefs.setInt(c.key, c.score);  // as the recycles of the run did
    f.gm->endGame();
    EXPECT_EQ(f.scoreText->text, std::to_string(c.score));
    EXPECT_EQ(f.bestText->text, c.best);
    const int bestScore = prefs.getInt(prefkeys::kBestScoreOverall);
    for (int i = 0; i < 3; ++i) f.gm->addInactiveTile(f.obj("Tile" + std::to_string(i)));
    EXPECT_TRUE(f.obj("Tile2").activeSelf()) << "recycling goes on";
    EXPECT_EQ(f.gm->score, c.score);
    EXPECT_EQ(f.scoreText->text, std::to_string(c.score));
    EXPECT_EQ(f.bestText->text, c.best);
    EXPECT_EQ(prefs.getInt(c.key), std::max(c.stored, c.score));
    EXPECT_EQ(prefs.getInt(prefkeys::kBestScoreOverall), bestScore);
  }
}

// The way up from the start: the ground catches every fall until the view
// has climbed past it, so up to there the platforms that hold (landed on in
// turn, in the real scene, to see which give way) lead up from the ground
// within the largest rise a jump is asked for. With seeds 13 and 24 the first
// platform used to break and leave the next one beyond a jump from the ground.
TEST(GameManager, FromTheStartGroundThePlatformsThatHoldLeadUpWithinAJump) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    GameFixture f;
    f.engine.random().setSeed(seed);
    f.load();
    f.frames(2);  // every platform has drawn its look
    GameManager& gm = f.comp<GameManager>("GameManager");
    if (seed == 1) {
      const Collider2D& ground = f.comp<Collider2D>("Start platform");
      EXPECT_NEAR(gm.startGround.level + tuning::kTileBoxH / 2,
                  ground.gameObject().position().y + ground.offset.y + ground.size.y / 2, 1e-5f);
      EXPECT_GT(tuning::jumpHeight(1.0f), gm.largestRise + 0.3f);
    }
    gm.resumeGame();
    Rigidbody2D& playerBody = *f.obj("Player").getComponent<Rigidbody2D>();
    Collider2D& playerShape = *f.obj("Player").getComponent<Collider2D>();
    std::vector<std::pair<float, bool>> course;  // each platform's height, and whether it holds
    for (Tile* t : f.engine.scene().liveComponents<Tile>()) {
      playerBody.setVelocity({0, -1});
      t->onTriggerBegin(playerShape);
      course.emplace_back(t->gameObject().position().y,
                          t->gameObject().getComponent<Rigidbody2D>()->getGravityScale() == 0.0f);
    }
    ASSERT_EQ(course.size(), 40u);
    std::sort(course.begin(), course.end());
    float from = gm.startGround.level;
    for (auto [y, holds] : course) {
      if (from >= gm.startGround.catchesBelow) break;
      if (!holds) continue;
      EXPECT_LE(y - from, gm.largestRise) << "from " << from << " to the platform at " << y;
      from = y;
    }
    EXPECT_GE(from, gm.startGround.catchesBelow);
  }
}

// Where the way up from the start ground may end: bouncing on a platform at
// that height lifts the view until the floor line has passed the ground, so
// a fall from there on ends the run; a little lower, the ground still
// catches it.
TEST(GameManager, BouncingOnAPlatformWhereTheWayUpEndsLiftsTheFloorLinePastTheGround) {
  const float end = tuning::startGround().catchesBelow;
  for (auto [height, passes] : {std::pair{end, true}, std::pair{end - 0.8f, false}}) {
    SCOPED_TRACE(testing::Message() << "a platform at " << height);
    GameFixture f;
    f.load();
    f.frames(2);
    GameManager& gm = f.comp<GameManager>("GameManager");
    gm.resumeGame();
    f.frames(1);
    for (Tile* t : f.engine.scene().liveComponents<Tile>()) t->gameObject().setPosition({100, 0, 0});
    Tile& tile = *f.obj("Tile0").getComponent<Tile>();
    tile.looks.at(0) = f.engine.sprites().load(traitsOf(PlatformKind::Normal).sprite);
    GameObject& t = tile.gameObject();
    t.setActive(false);
    t.setPosition({0, height, 0});
    t.setTag(platformTag(PlatformKind::Normal));
    t.setActive(true);
    f.obj("Player").setPosition({0, height + 1.5f, 0});
    f.frames(600);
    ASSERT_NEAR(f.obj("Player").position().y, height + 2, 2.5f) << "bouncing on the platform";
    const Collider2D& ground = f.comp<Collider2D>("Start platform");
    const Collider2D& floor = *gm.floor->getComponent<Collider2D>();
    const float groundTop = ground.gameObject().position().y + ground.offset.y + ground.size.y / 2;
    const float floorTop = floor.gameObject().position().y + floor.offset.y + floor.size.y / 2;
    EXPECT_EQ(floorTop > groundTop, passes) << "floor line's top " << floorTop << ", ground's " << groundTop;
  }
}

// Keeping the way up changes no draw: every platform stands where it would
// have, and only some of those the start ground's way up depends on are
// placed as normal platforms in place of the kind drawn.
TEST(GameManager, KeepingTheWayUpMovesNoPlatformAndOnlyMakesSomeNormal) {
  int madeNormal = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::vector<std::pair<Vec3, std::string>> laidOut[2];
    for (bool keepWayUp : {false, true}) {
      RunFixture f;
      f.engine.random().setSeed(seed);
      f.build([&](GameManager& g) {
        g.settings = tuning::gameSettings();
        g.largestRise = tuning::largestRise(g.settings);
        if (keepWayUp) g.startGround = tuning::startGround();
      });
      f.frames(1);
      for (int i = 0; i < 40; ++i) {
        const GameObject& t = f.obj("Tile" + std::to_string(i));
        laidOut[keepWayUp].emplace_back(t.position(), t.tag());
      }
    }
    for (std::size_t i = 0; i < 40; ++i) {
      const auto& [at, tag] = laidOut[0][i];
      const auto& [mendedAt, mendedTag] = laidOut[1][i];
      EXPECT_EQ(at, mendedAt) << "Tile" << i;
      if (tag == mendedTag) continue;
      ++madeNormal;
      EXPECT_EQ(mendedTag, platformTag(PlatformKind::Normal)) << "Tile" << i;
      // Up to the first platform past the height where the way up may end.
      EXPECT_LT(at.y, tuning::startGround().catchesBelow + tuning::largestRise(tuning::gameSettings())) << "Tile" << i;
    }
  }
  EXPECT_GT(madeNormal, 5);
}

}  // namespace
}  // namespace zibbly::test
