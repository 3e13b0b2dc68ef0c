/*
 * Drives the coin field and the pickup collector inside a built run and checks coin counts,
 * heights, the stored total, the texts, the sounds and the shield timer. The field tests move the
 * player and count the active clones. The pickup tests hand a collider straight to onTriggerBegin,
 * so they need no physics contact, then look at the collector, the prefs and the audio. start()
 * has to run before the refs are used, because the scene build fills them. Removal is checked one
 * frame after the call, and frame counts stand for game time at 60 a second.
 */
#include <gtest/gtest.h>

#include <limits>

#include "hazards/HazardFixture.hpp"
#include "platform/ui/Text.hpp"
#include "player/CoinField.hpp"
#include "player/PickupCollector.hpp"

namespace zibbly::test {
namespace {

// A run with the coin field (template "Coin" at (0, 1.6)) and the pickups
// on the player: coin sound on "coins_audio", shield sound on the shield.
struct CoinRun : HazardFixture {
  Ref<CoinField> field;
  Ref<PickupCollector> pickups;
  // The coin that coinAt() clones. It reads null once it has been picked up and a frame has run.
  Ref<GameObject> coinT;
  Ref<Text> total, inGame;

  void start(bool shieldAtStart = false) {
    build([this, shieldAtStart](GameManager& g, Scene& s) {
      GameObject& t = s.createObject("Coin");
      t.setTag("coin");
      t.setPosition({0, 1.6f, 0});
      // Inactive here, so the first test's check that it ends up active shows that the run
      // switched it on.
      t.setActive(false);
      t.addComponent<Collider2D>().radius = 0.22f;
      coinT = t;
      auto& f = s.createObject("Coins").addComponent<CoinField>();
      f.coinTemplate = t;
      f.player = player;
      field = f;

      auto& chime = s.createObject("coins_audio").addComponent<AudioSource>();
      chime.clip = audio().loadClip("coin");
      auto& hum = shield->addComponent<AudioSource>();
      hum.clip = audio().loadClip("shield");
      hum.loop = true;
      shield->setActive(shieldAtStart);
      total = s.createObject("totalCoins").addComponent<Text>();
      inGame = s.createObject("inGameAfter").addComponent<Text>();
      auto& c = player->addComponent<PickupCollector>();
      c.shield = shield;
      c.coinSound = chime;
      c.shieldSound = hum;
      c.gameOverCoinText = total;
      c.runCoinText = inGame;
      c.game = g;
      pickups = c;
    });
    frames(1);
  }
  // Matches the clone name only: the template is plain "Coin", so it stays out of the count even
  // while it is active.
  std::vector<GameObject*> laid() {
    std::vector<GameObject*> out;
    for (GameObject* o : engine.scene().objects())
      if (o->name() == "Coin(Clone)" && o->activeSelf()) out.push_back(o);
    return out;
  }
  // Needs the template alive, since it dereferences coinT. The clone is activated explicitly,
  // whatever state the template is in.
  Collider2D& coinAt(Vec3 at) {
    GameObject& c = engine.scene().instantiate(*coinT, at);
    c.setActive(true);
    return *c.getComponent<Collider2D>();
  }
  Collider2D& energyItem() {
    Collider2D& e = toucher("Energy(Clone)");
    e.gameObject().setTag("energyy");
    return e;
  }
  // The frame after the move lets the field react to the new height before anything is counted.
  void moveTo(float y) {
    player->setPosition({0, y, 0});
    frames(1);
  }
};

TEST(CoinField, TheFieldStartsWithTenCoinsLowDownAndTheTemplateOnTheCourse) {
  CoinRun r;
  r.start();
  const auto coinsLaid = r.laid();
  ASSERT_EQ(coinsLaid.size(), 10u);
  for (GameObject* c : coinsLaid) {
    EXPECT_EQ(c->tag(), "coin");
    EXPECT_GE(c->position().y, 1.7f);
    EXPECT_LE(c->position().y, 19.6f);
    EXPECT_LE(std::fabs(c->position().x), 4.1f);
    EXPECT_EQ(c->position().z, 0.0f);
  }
  EXPECT_TRUE(r.coinT->activeSelf());
}

TEST(CoinField, EachClimbAboveTheFieldLaysOneHundredTwentyInABandThreeTimesTaller) {
  CoinRun r;
  r.start();
  r.shape->setEnabled(false);  // only the height counts here, not what it touches
  r.moveTo(19.6f);
  EXPECT_EQ(r.laid().size(), 10u) << "at the top of the field: no refill";
  r.moveTo(19.7f);
  EXPECT_EQ(r.laid().size(), 130u);
  // Both expected tops fit the player's height plus twice the old top: 19.7 + 2 x 19.6 = 58.9
  // here, and 59.0 + 2 x 58.9 = 176.8 below.
  EXPECT_NEAR(r.field->fieldTop, 58.9f, 1e-4f);
  EXPECT_EQ(r.field->bandBottom, 19.7f);
  int inBand = 0;
  for (GameObject* c : r.laid()) inBand += c->position().y >= 19.7f && c->position().y <= r.field->fieldTop;
  EXPECT_EQ(inBand, 120);
  // Standing exactly at the new top lays nothing; the height has to be above it.
  r.moveTo(r.field->fieldTop);
  EXPECT_EQ(r.laid().size(), 130u);
  r.moveTo(59.0f);
  EXPECT_EQ(r.laid().size(), 250u);
  EXPECT_NEAR(r.field->fieldTop, 176.8f, 1e-3f);
}

TEST(CoinField, PickingUpTheTemplateCoinDoesNotEndTheField) {
  CoinRun r;
  r.start();
  Ref<GameObject> tmpl = r.coinT;
  r.pickups->onTriggerBegin(*tmpl->getComponent<Collider2D>());
  r.frames(1);
  ASSERT_EQ(tmpl, nullptr);
  EXPECT_EQ(r.pickups->coinsTaken, 1);
  r.shape->setEnabled(false);
  r.moveTo(25);
  EXPECT_EQ(r.laid().size(), 130u);
  // Compared with the later count rather than with zero, so only errors added while laying without
  // a template fail the test.
  const auto errors = r.engine.scene().hookErrors();
  r.field->layScatteredCoins();
  EXPECT_EQ(r.laid().size(), 140u);
  EXPECT_EQ(r.engine.scene().hookErrors(), errors);
}

TEST(CoinField, ManyCoinsLaysTenAnywhereUpToTwoThousand) {
  CoinRun r;
  r.start();
  const auto before = r.laid();
  r.field->layScatteredCoins();
  const auto after = r.laid();
  ASSERT_EQ(after.size(), before.size() + 10);
  for (GameObject* c : after) {
    EXPECT_GE(c->position().y, 1.7f);
    EXPECT_LE(c->position().y, 2000.0f);
  }
}

TEST(PickupCollector, ACoinCountsIsStoredShownAndRemoved) {
  CoinRun r;
  r.start();
  Collider2D& c = r.coinAt({1, 5, 0});
  // Taken before the pickup, because the coin that c belongs to is gone a frame later; the Ref
  // then reads null.
  Ref<GameObject> coin(c.gameObject());
  r.pickups->onTriggerBegin(c);
  r.frames(1);
  EXPECT_EQ(coin, nullptr);
  EXPECT_EQ(r.pickups->coinsTaken, 1);
  EXPECT_EQ(r.engine.prefs().getInt(prefkeys::kCoins), 1) << "a missing total reads as 0";
  EXPECT_EQ(r.total->text, "1");
  EXPECT_EQ(r.inGame->text, "1");
  EXPECT_EQ(r.audio().playCount("coin"), 1);

  r.engine.prefs().setInt(prefkeys::kCoins, 41);
  r.pickups->onTriggerBegin(r.coinAt({1, 5, 0}));
  EXPECT_EQ(r.engine.prefs().getInt(prefkeys::kCoins), 42);
  // The label says 2, not 42: it follows the coins of this run, while the pref holds the lifetime
  // total.
  EXPECT_EQ(r.total->text, "2");

  // The total saturates: a coin after a capped reward leaves it at the top.
  const int top = std::numeric_limits<std::int32_t>::max();
  // From top - 1 the coin still adds one; from top it must add nothing, as one more would overflow
  // the int.
  for (int stored : {top - 1, top}) {
    r.engine.prefs().setInt(prefkeys::kCoins, stored);
    r.pickups->onTriggerBegin(r.coinAt({1, 5, 0}));
    EXPECT_EQ(r.engine.prefs().getInt(prefkeys::kCoins), top) << stored;
  }
}

TEST(PickupCollector, AfterTheRunHasEndedACoinIsTakenAndCountedButNotStored) {
  CoinRun r;
  r.start();
  r.engine.prefs().setInt(prefkeys::kCoins, 7);
  // Marker text: any write to the labels would replace it.
  r.total->text = "keep";
  r.inGame->text = "keep";
  r.gm->isGameOver = true;
  Collider2D& c = r.coinAt({1, 5, 0});
  Ref<GameObject> coin(c.gameObject());
  r.pickups->onTriggerBegin(c);
  r.frames(1);
  EXPECT_EQ(coin, nullptr);
  EXPECT_EQ(r.pickups->coinsTaken, 1);
  EXPECT_EQ(r.audio().playCount("coin"), 1);
  EXPECT_EQ(r.engine.prefs().getInt(prefkeys::kCoins), 7);
  EXPECT_EQ(r.total->text, "keep");
  EXPECT_EQ(r.inGame->text, "keep");
}

// A gap of 6 frames is 0.1 s, so the first sound carries on and the count stays 1; 12 frames is
// 0.2 s, so it restarts and the count is 2. The later 30 frames outlast the clip.
TEST(PickupCollector, ACoinSoundYoungerThanASixthOfASecondIsNotRestarted) {
  // The coin clip lasts 0.32 s.
  for (auto [gapFrames, plays] : {std::pair{6, 1}, std::pair{12, 2}}) {
    CoinRun r;
    r.start();
    r.pickups->onTriggerBegin(r.coinAt({1, 5, 0}));
    r.frames(gapFrames);
    r.pickups->onTriggerBegin(r.coinAt({1, 5, 0}));
    EXPECT_EQ(r.audio().playCount("coin"), plays) << gapFrames;
    r.frames(30);
    r.pickups->onTriggerBegin(r.coinAt({1, 5, 0}));
    EXPECT_EQ(r.audio().playCount("coin"), plays + 1) << "a finished sound plays again";
    EXPECT_EQ(r.pickups->coinsTaken, 3);
  }
}

TEST(PickupCollector, AnEnergyItemRaisesTheShieldWithItsHumHeardOnlyWhileTheEffectsBusIs) {
  for (float bus : {1.0f, 0.0f}) {
    CoinRun r;
    r.audio().setBusVolume(AudioBus::Effects, bus);
    r.start();
    r.frames(60);
    Collider2D& item = r.energyItem();
    Ref<GameObject> itemObj(item.gameObject());
    r.pickups->onTriggerBegin(item);
    r.frames(1);
    EXPECT_TRUE(r.shield->activeSelf());
    // Playback is counted even at bus volume 0; only the heard level differs.
    EXPECT_EQ(r.audio().playCount("shield"), 1) << bus;
    EXPECT_EQ(r.heard("shield"), bus);
    EXPECT_EQ(itemObj, nullptr);
    EXPECT_EQ(r.pickups->coinsTaken, 0) << "energy is not a coin";
    EXPECT_FALSE(r.engine.prefs().has(prefkeys::kCoins));
  }
}

// 7.14 s is about 428.4 frames, so 426 leave the shield up and 6 more bring it down. Had the
// second item not restarted the timer, the shield would have dropped about 128 frames after it.
TEST(PickupCollector, TheShieldLastsSevenPointOneFourSecondsAfterTheLatestEnergyItem) {
  CoinRun r;
  r.engine.prefs().setInt(prefkeys::kEffectsOn, 1);
  r.start();
  r.pickups->onTriggerBegin(r.energyItem());
  r.frames(300);  // 5 s: a second item restarts the timer
  r.pickups->onTriggerBegin(r.energyItem());
  r.frames(426);  // 7.1 s
  EXPECT_TRUE(r.shield->activeSelf());
  r.engine.clock().setTimeScale(0);
  r.frames(600);
  EXPECT_TRUE(r.shield->activeSelf()) << "the timer stands still with the game";
  r.engine.clock().setTimeScale(1);
  r.frames(6);  // 7.2 s
  EXPECT_FALSE(r.shield->activeSelf());
  EXPECT_EQ(r.pickups->shieldTimer, -1.0f);
  EXPECT_EQ(r.audio().playingVoices(), 0) << "the shield's hum is off";
}

// start() already runs one frame, so the checks fall at 425 and 431 frames, either side of 428.4.
TEST(PickupCollector, TheTimerSwitchesTheShieldOffOnceAtTheStartWithoutAnyPickup) {
  CoinRun r;
  r.start(true);
  r.frames(424);  // 7.1 s from the first frame
  EXPECT_TRUE(r.shield->activeSelf());
  r.frames(6);
  EXPECT_FALSE(r.shield->activeSelf());
  EXPECT_TRUE(r.pickups->shieldDown);
}

}  // namespace
}  // namespace zibbly::test
