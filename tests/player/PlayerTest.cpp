#include <gtest/gtest.h>

#include "platform/assets/SpriteLibrary.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "player/Player.hpp"
#include "player/PlayerSteering.hpp"
#include "run/GameManager.hpp"
#include "scene/SceneTuning.hpp"
#include "shared/CharacterRoster.hpp"
#include "shared/PrefKeys.hpp"
#include "support/GameFixture.hpp"

namespace zibbly::test {
namespace {

// A tiny object with a trigger, to hand to contact hooks as "the other side".
Collider2D& touchable(Engine& e, const std::string& name) {
  GameObject& o = e.scene().createObject(name);
  auto& c = o.addComponent<Collider2D>();
  return c;
}

struct PlayerRun : GameFixture {
  Player* player = nullptr;
  Rigidbody2D* body = nullptr;
  GameManager* gm = nullptr;
  void start(int sensor = 1, int playerS = 0) {
    engine.prefs().setInt(prefkeys::kControlMode, sensor);
    engine.prefs().setInt(prefkeys::kSelectedCharacter, playerS);
    load();
    frames(2);
    gm = &comp<GameManager>("GameManager");
    gm->resumeGame();
    frames(1);
    player = &comp<Player>("Player");
    body = obj("Player").getComponent<Rigidbody2D>();
  }
};

TEST(Player, JumpStopsTheBodyAndLeavesWithSixteenTimesStrengthOverMass) {
  for (float strength : {1.0f, 1.5f}) {
    PlayerRun r;
    r.start();
    r.body->setVelocity({3.0f, -20.0f});
    const int jumps = r.audio().playCount("jump");
    r.player->jump(strength);
    EXPECT_FLOAT_EQ(r.body->velocity().x, 0.0f);
    EXPECT_FLOAT_EQ(r.body->velocity().y, 16.0f * strength / tuning::kPlayerMass);
    EXPECT_EQ(r.audio().playCount("jump"), jumps + 1);
  }
}

TEST(Player, JumpHeightClearsEveryGapWithMargin) {
  // The tuning promise: one ordinary bounce always reaches the next platform,
  // whatever the kinds drawn and the sweep of a vertical mover.
  const GameSettings s = tuning::gameSettings();
  EXPECT_GT(tuning::jumpHeight(1.0f), tuning::largestRise(s) + 0.3f);
  // And the physics agrees with the formula: rise from a bounce in the real scene.
  PlayerRun r;
  r.start();
  GameObject& p = r.obj("Player");
  r.engine.clock().setTimeScale(1.4f);  // faster, not higher
  r.player->jump(1.0f);
  const float y0 = p.position().y;
  float top = y0;
  for (int i = 0; i < 120; ++i) {
    r.frames(1);
    top = std::max(top, p.position().y);
  }
  EXPECT_NEAR(top - y0, tuning::jumpHeight(1.0f), 0.15f);
}

TEST(Player, FloorEndsTheRunOnlyWhenNotRisingAndPlatformsAlwaysBounce) {
  struct Case {
    const char* other;
    float vy;
    bool ends;
    bool jumps;
  } cases[] = {
      {"Floor", -2.0f, true, false},          {"Floor", 0.0f, true, false},   {"Floor", 0.5f, false, false},
      {"Start platform", 3.0f, false, true},  // rising into a "platform" also jumps
      {"platform Floor", -1.0f, false, true}, {"Tile3", -1.0f, false, false},
  };
  for (const Case& c : cases) {
    PlayerRun r;
    r.start();
    Collider2D& other = touchable(r.engine, c.other);
    r.body->setVelocity({0, c.vy});
    r.player->onTriggerBegin(other);
    EXPECT_EQ(r.gm->isGameOver, c.ends) << c.other << " vy " << c.vy;
    const bool jumped = r.body->velocity().y == 16.0f / tuning::kPlayerMass;
    EXPECT_EQ(jumped, c.jumps) << c.other << " vy " << c.vy;
  }
}

TEST(Player, BackKeyEndsTheRunOnlyWhilePlaying) {
  PlayerRun r;
  r.load();
  r.frames(2);
  auto& gm = r.comp<GameManager>("GameManager");
  r.engine.input().keyPressed(Key::Escape);
  r.frames(1);
  EXPECT_FALSE(gm.isGameOver) << "paused on the menu";
  r.engine.input().keyReleased(Key::Escape);
  gm.resumeGame();
  r.frames(1);
  r.engine.input().keyPressed(Key::Escape);
  r.frames(1);
  EXPECT_TRUE(gm.isGameOver);
  // After the end the key ends nothing more, even with the character about
  // again (the end's beat switches it off): a second end would store this
  // score. (On the card it goes home.)
  r.engine.input().keyReleased(Key::Escape);
  r.engine.input().beginFrame();
  r.frames(80);
  const int best = r.engine.prefs().getInt(prefkeys::kBestScoreOverall);
  gm.score = best + 500;
  r.obj("Player").setActive(true);
  r.engine.input().keyPressed(Key::Escape);
  r.frames(1);
  EXPECT_EQ(r.engine.prefs().getInt(prefkeys::kBestScoreOverall), best);
}

TEST(Player, SelectedCharacterSpritesAndControlMode) {
  struct Case {
    int sensor, playerS;
    bool tilt, buttons;
    const char* sprite;
  } cases[] = {
      {1, 0, true, false, "left_P1"},
      {0, 7, false, true, "oie_18113246N1y4KJTG (1)"},
      {2, 3, true, false, "left_alien"},
      {1, 9, true, false, "left_P1"},  // out of range: the scene's sprite stays
  };
  for (const Case& c : cases) {
    PlayerRun r;
    r.start(c.sensor, c.playerS);
    EXPECT_EQ(r.player->tiltSteering, c.tilt) << c.sensor;
    EXPECT_EQ(r.obj("Player").getComponent<PlayerSteering>()->tiltSteering, c.tilt);
    EXPECT_EQ(r.obj("ManualButtons").activeSelf(), c.buttons);
    EXPECT_EQ(r.obj("Player").getComponent<SpriteRenderer>()->sprite.name, c.sprite);
  }
  // Every roster sprite exists with the exact resource name.
  PlayerRun r;
  for (const CharacterEntry& ch : CharacterRoster::all()) {
    EXPECT_NO_THROW(r.engine.sprites().load(ch.leftSprite)) << ch.leftSprite;
    EXPECT_NO_THROW(r.engine.sprites().load(ch.rightSprite)) << ch.rightSprite;
  }
}

TEST(Player, SwitchOnPicksBlueForNamesWithJ2) {
  struct Case {
    const char* name;
    bool blue;
  } cases[] = {{"j2", true}, {"xxj2yy", true}, {"", false}, {"J2", false}, {"j", false}};
  for (const Case& c : cases) {
    PlayerRun r;
    r.start();
    r.player->showJumpEffect(c.name);
    EXPECT_EQ(r.obj("jumpBlue").activeSelf(), c.blue) << c.name;
    EXPECT_EQ(r.obj("jumpOrange").activeSelf(), !c.blue) << c.name;
    r.player->hideJumpEffect(c.name);
    EXPECT_FALSE(r.obj("jumpBlue").activeSelf());
    EXPECT_FALSE(r.obj("jumpOrange").activeSelf());
  }
}

}  // namespace
}  // namespace zibbly::test
