// The run's effects in the real game scene: what the character's moments
// look like, the line of the best and the card's celebration, the sky by
// height. They only draw, so these tests look at what they draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "effects/BestHeightLine.hpp"
#include "effects/NewBestCard.hpp"
#include "effects/PlayerEffects.hpp"
#include "effects/SkyShade.hpp"
#include "hazards/JumpPowerup.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/render/EffectLayer.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Image.hpp"
#include "run/GameManager.hpp"
#include "shared/PoolTags.hpp"
#include "shared/PrefKeys.hpp"
#include "shared/SceneNames.hpp"
#include "support/GameFixture.hpp"

namespace zibbly {
namespace {

struct RunScene : test::GameFixture {
  /// Straight into an easy run with `best` as the easy sky's stored best.
  void start(int best = 0) {
    engine.prefs().setInt(prefkeys::kControlMode, 1);
    engine.prefs().setInt(prefkeys::kStartRunOnLoad, 1);
    engine.prefs().setInt(prefkeys::kDifficulty, 1);
    if (best > 0) engine.prefs().setInt(prefkeys::kBestScoreOverall, best);
    load();
    frames(2);
  }
  GameManager& gm() { return comp<GameManager>("GameManager"); }
  PlayerEffects& fx() { return comp<PlayerEffects>("Player"); }
  BestHeightLine& line() { return comp<BestHeightLine>("GameManager"); }
  float cameraY() { return engine.mainCamera()->gameObject().position().y; }
  std::size_t count(const EffectParticles& p, const char* sprite) {
    return static_cast<std::size_t>(std::count_if(p.particles().begin(), p.particles().end(),
                                                  [&](const auto& q) { return q.sprite.name == sprite; }));
  }
};

// A take-off: the character squashes at once, dust puffs out at its feet on
// both sides, then it stretches as it rises; its picture shows the pose.
TEST(RunEffects, ATakeOffSquashesPuffsDustAtTheFeetThenStretches) {
  RunScene r;
  r.start();
  GameObject& player = r.obj("Player");
  int frame = 0;
  for (; frame < 240 && r.count(r.fx().dustAndTrails(), "fx_dust") == 0; ++frame) r.frames(1);
  ASSERT_LT(frame, 240) << "the character takes off by itself in a run";
  EXPECT_LT(r.fx().stretch(), -0.2f) << "squashed as it leaves the ground";
  EXPECT_LT(player.getComponent<SpriteRenderer>()->pose.y, 1.0f);
  EXPECT_GT(player.getComponent<SpriteRenderer>()->pose.x, 1.0f) << "wider as it squashes";
  const float feet = player.position().y - player.getComponent<SpriteRenderer>()->boundsSize().y * 0.5f;
  bool left = false, right = false;
  for (const auto& d : r.fx().dustAndTrails().particles()) {
    EXPECT_NEAR(d.position.y, feet, 0.6f);
    (d.velocity.x < 0 ? left : right) = true;
  }
  EXPECT_TRUE(left && right);
  float most = 0.0f;
  for (int i = 0; i < 10; ++i) {
    r.frames(1);
    most = std::max(most, r.fx().stretch());
  }
  EXPECT_GT(most, 0.1f) << "stretched as it rises";
  EXPECT_EQ(r.fx().under->marks.size(), r.fx().dustAndTrails().size()) << "each drawn";
}

// A coin taken pops in sparkles over the character and bumps the count.
TEST(RunEffects, ACoinTakenPopsInSparklesAndBumpsTheCount) {
  RunScene r;
  r.start();
  GameObject* coin = nullptr;
  for (GameObject* o : r.engine.scene().objects())
    if (o->tag() == pooltags::kCoinTag && o->activeInHierarchy()) coin = o;
  ASSERT_NE(coin, nullptr);
  coin->setPosition(r.obj("Player").position());
  r.frames(3);
  EXPECT_GE(r.count(r.fx().sparkles(), "fx_spark"), 6u);
  EXPECT_GT(r.obj("gCoins").localScale().x, 1.0f) << "the count on screen swells as it ticks up";
  r.frames(30);
  EXPECT_FLOAT_EQ(r.obj("gCoins").localScale().x, 1.0f) << "and settles";

  // Once the run is over the count stands still: a coin still pops, the
  // count does not swell.
  r.gm().isGameOver = true;
  coin = nullptr;
  for (GameObject* o : r.engine.scene().objects())
    if (o->tag() == pooltags::kCoinTag && o->activeInHierarchy()) coin = o;
  ASSERT_NE(coin, nullptr);
  coin->setPosition(r.obj("Player").position());
  r.frames(3);
  EXPECT_GE(r.count(r.fx().sparkles(), "fx_spark"), 6u);
  EXPECT_FLOAT_EQ(r.obj("gCoins").localScale().x, 1.0f);
}

// Both flights leave their own trail under the character while they carry it.
TEST(RunEffects, EachFlightLeavesItsTrailWhileItCarriesTheCharacter) {
  for (auto [tag, puff] : {std::pair{"ItemType1", "fx_flame"}, std::pair{"ItemType0", "fx_air"}}) {
    SCOPED_TRACE(tag);
    RunScene r;
    r.start();
    GameObject& item = *r.gm().getInactiveItem();
    item.setTag(tag);
    item.setPosition(r.obj("Player").position());
    item.setActive(true);
    r.frames(20);
    ASSERT_TRUE(item.getComponent<JumpPowerup>()->flying);
    EXPECT_GE(r.count(r.fx().dustAndTrails(), puff), 4u);
    EXPECT_GT(r.fx().stretch(), 0.05f) << "drawn out by the flight";
  }
}

// The line stands ahead of the run at the height of the stored best, comes
// nearer as the score closes in, is passed when the score passes the best,
// and the card then celebrates; a run short of the best gets no celebration,
// and with no best there is no line.
TEST(RunEffects, TheBestsLineIsAheadUntilPassedAndTheCardCelebratesOnlyANewBest) {
  {
    RunScene r;
    r.start();
    r.frames(5);
    EXPECT_FALSE(r.line().height()) << "nothing to beat";
  }
  for (int score : {40, 50, 55}) {
    SCOPED_TRACE(score);
    RunScene r;
    r.start(50);
    r.frames(5);
    ASSERT_TRUE(r.line().height());
    const float far = *r.line().height();
    EXPECT_GT(far, r.cameraY() + r.engine.mainCamera()->halfHeight()) << "above the view at the start";
    r.gm().score = 40;
    r.frames(60);
    ASSERT_TRUE(r.line().height());
    EXPECT_LT(*r.line().height(), far - 5.0f) << "nearer as the score closes in";
    EXPECT_FALSE(r.line().passed());
    r.gm().score = score;
    r.frames(1);
    EXPECT_EQ(r.line().passed(), score > 50);
    r.gm().endGame();
    for (int i = 0; i < 200 && !r.obj(objnames::kGameOverPanel).activeSelf(); ++i) r.frames(1);
    ASSERT_TRUE(r.obj(objnames::kGameOverPanel).activeSelf());
    const auto& card = r.comp<NewBestCard>(objnames::kGameOverPanel);
    EXPECT_EQ(card.celebrating(), score > 50);
    EXPECT_EQ(card.ribbon->enabled(), score > 50);
    EXPECT_EQ(r.audio().playCount("new_best"), score > 50 ? 1 : 0);
    EXPECT_FALSE(r.line().height()) << "no line over the card";
  }
}

// Each sky is as drawn at the ground, at its middle light halfway up and at
// its top light from there on, in steps that only darken.
TEST(RunEffects, TheSkysLightGoesFromTheGroundToItsTopInDarkeningSteps) {
  const SkyLight light{400.0f, 0x808080, 0x404040};
  struct Case {
    float height;
    float level;
  };
  for (Case c :
       {Case{-50, 1.0f}, Case{0, 1.0f}, Case{200, 128 / 255.0f}, Case{400, 64 / 255.0f}, Case{900, 64 / 255.0f}}) {
    SCOPED_TRACE(c.height);
    const Color s = SkyShade::shadeAt(light, c.height);
    EXPECT_NEAR(s.r, c.level, 1e-3f);
    EXPECT_NEAR(s.b, c.level, 1e-3f);
    EXPECT_FLOAT_EQ(s.a, 1.0f);
  }
  float previous = 2.0f;
  int changes = 0;
  for (float h = 0; h <= 400; h += 1.0f) {
    const float now = SkyShade::shadeAt(light, h).g;
    EXPECT_LE(now, previous);
    changes += now < previous && previous <= 1.0f;
    previous = now;
  }
  EXPECT_EQ(changes, SkyShade::kSteps) << "held between steps, so the sky is not tinted afresh each frame";
}

}  // namespace
}  // namespace zibbly
