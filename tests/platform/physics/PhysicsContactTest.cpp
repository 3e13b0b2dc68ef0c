// Trigger contacts: when they begin, stay and end, who hears them, and what
// happens when one side is disabled, deactivated, destroyed or throws.

#include <sstream>
#include <stdexcept>

#include <spdlog/sinks/ostream_sink.h>

#include <box2d/box2d.h>

#include "PhysicsFixture.hpp"

namespace zibbly::physics_test {
namespace {

using Changes = std::vector<std::string>;

// Drives a real physics world through an engine at 1/60 s per frame and compares the trigger hooks
// that Probe components record with exact lists of strings. A test places boxes, runs frames, then
// changes something between steps or from inside a hook: a position, a flag, a parent, a lifetime.
// It reads the result back through changes(), which drops the stays, or through count(). Changes
// show up in the records only after a further frame, so the frames() calls between the edits and
// the expectations are part of what is tested. Expected lists are exact, so a duplicate or missing
// event fails.
class PhysicsContact : public PhysicsFixture {};

// Runs frame by frame instead of jumping to the end, so a begin that comes a step late is caught
// by the height check in the loop.
TEST_F(PhysicsContact, FallingIntoAStaticTriggerBeginsOnceOnBothSidesInTheStepItOverlaps) {
  // The player (0.8 x 0.75) falls from rest onto a coin (0.5 x 0.5) 1.5 units below.
  build([this](Engine&) {
    staticTrigger(object("Coin", {0.0f, 0.0f}), {0.5f, 0.5f});
    dynamicTrigger(object("Player", {0.0f, 1.5f}), {0.8f, 0.75f});
  });
  GameObject& player = *engine.scene().find("Player");
  GameObject& coin = *engine.scene().find("Coin");
  // Half the coin's height plus half the player's: 0.25 + 0.375 = 0.625. The player starts at 1.5,
  // so it has 0.875 units to fall, which takes about 25 frames; the limit of 120 only stops the
  // loop when no begin ever comes.
  const float touchY = 0.25f + 0.375f;  // centre height at which the boxes meet
  int beganAt = -1, frame = 0;
  while (beganAt < 0 && frame < 120) {
    frames(1);
    ++frame;
    // Looked up before the height is checked, because in the frame of the begin the player is
    // already below touchY.
    if (probe(player).count("begin Coin") > 0) beganAt = frame;
    if (beganAt < 0) {
      EXPECT_GT(player.position().y, touchY) << "overlapping at frame " << frame << " without a begin";
    }
  }
  ASSERT_GT(beganAt, 0);
  EXPECT_LT(player.position().y, touchY);  // reported on the positions after this step
  EXPECT_EQ(probe(player).changes(), Changes{"begin Coin"});
  EXPECT_EQ(probe(coin).changes(), Changes{"begin Player"});
  // The names could match by chance, so the recorded pointer is also compared: a hook is given the
  // other side's collider, not its own.
  EXPECT_EQ(probe(player).events.back().other, coin.getComponent<Collider2D>());
  EXPECT_EQ(probe(coin).events.back().other, player.getComponent<Collider2D>());

  frames(3);
  // Three frames give exactly three stays, so the step that reported the begin did not add a stay
  // of its own.
  EXPECT_EQ(probe(coin).count("stay Player"), 3);
  frames(60);  // fallen through
  EXPECT_EQ(probe(player).changes(), (Changes{"begin Coin", "end Coin"}));
  EXPECT_EQ(probe(coin).changes(), (Changes{"begin Player", "end Player"}));
  // Checks the world's own bookkeeping too: a pair left behind after the end would not show in the
  // probes' lists.
  EXPECT_EQ(physics.touchingPairCount(), 0u);
}

// The collider is switched off while its own begin is being delivered. The hook only changes the
// flag; the end comes with the following step, and both sides hear it.
TEST_F(PhysicsContact, DisablingInsideBeginEndsNextStepAndReenablingBeginsAgain) {
  GameObject& platform = object("Platform", {0.0f, 0.0f});
  Rigidbody2D& prb = platform.addComponent<Rigidbody2D>();
  prb.gravityScale = 0.0f;
  Collider2D& trigger = platform.addComponent<Collider2D>();
  trigger.size = {1.4f, 0.35f};
  platform.addComponent<Probe>().onBegin = [&](Probe&, Collider2D&) { trigger.setEnabled(false); };
  GameObject& player = object("Player", {0.0f, 0.3f});
  // The half heights add up to 0.175 + 0.375 = 0.55 and the centres are 0.3 apart, so the boxes
  // overlap from the start. Without gravity they stay that way, and only the enabled flag can end
  // the contact.
  dynamicTrigger(player, {0.8f, 0.75f}, 0.0f);  // resting, overlapping the platform

  frames(1);
  EXPECT_EQ(probe(player).changes(), Changes{"begin Platform"});
  EXPECT_FALSE(trigger.enabled());
  frames(1);
  EXPECT_EQ(probe(player).changes(), (Changes{"begin Platform", "end Platform"}));
  EXPECT_EQ(probe(platform).changes(), (Changes{"begin Player", "end Player"}));
  frames(3);  // disabled: nothing more
  // Counts the raw events, stays included, so a disabled trigger that still sent stays would fail
  // here although changes() would hide it.
  EXPECT_EQ(probe(player).events.size(), 2u);

  // Cleared before enabling again, or the next begin would switch the trigger straight off.
  platform.getComponent<Probe>()->onBegin = nullptr;
  trigger.setEnabled(true);  // still overlapping: begins on the first step after
  frames(1);
  EXPECT_EQ(probe(player).changes(), (Changes{"begin Platform", "end Platform", "begin Platform"}));
  EXPECT_EQ(probe(platform).changes(), (Changes{"begin Player", "end Player", "begin Player"}));
}

// A side hears the end only if its probe still exists. Destroying just the collider leaves the
// coin's probe alive, so it gets "end Player"; destroying the whole object takes the probe along,
// and its list stops at the begin.
TEST_F(PhysicsContact, DestroyingOneSideEndsTheContactForWhatRemains) {
  enum class Gone { CoinObject, CoinCollider, PlayerObject };
  struct Case {
    Gone gone;
    Changes player, coin;
  };
  // The begin is expected on both sides in each row, even though the player's hook destroys one of
  // them while that begin is being handed out.
  const Case cases[] = {
      {Gone::CoinObject, {"begin Coin", "end Coin"}, {"begin Player"}},
      {Gone::CoinCollider, {"begin Coin", "end Coin"}, {"begin Player", "end Player"}},
      {Gone::PlayerObject, {"begin Coin"}, {"begin Player", "end Player"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.gone));
    GameObject& coin = object("Coin", {0.0f, 0.0f});
    staticTrigger(coin, {0.5f, 0.5f});
    GameObject& player = object("Player", {0.0f, 0.2f});
    dynamicTrigger(player, {0.8f, 0.75f}, 0.0f);
    // A probe destroyed with its object cannot be asked for its events afterwards, so they are
    // copied here as they happen.
    Changes playerSaw, coinSaw;  // outlive the probes
    probe(player).mirror = &playerSaw;
    probe(coin).mirror = &coinSaw;
    // Collected inside the begin hook, as the game's coins are.
    probe(player).onBegin = [&, gone = c.gone](Probe&, Collider2D& other) {
      if (gone == Gone::CoinObject) engine.scene().destroy(other.gameObject());
      if (gone == Gone::CoinCollider) engine.scene().destroy(other);
      if (gone == Gone::PlayerObject) engine.scene().destroy(player);
    };
    // The first frame brings the begin and the destruction; the others leave room for the end and
    // would expose a second one.
    frames(4);
    EXPECT_EQ(playerSaw, c.player);
    EXPECT_EQ(coinSaw, c.coin);
    EXPECT_EQ(physics.touchingPairCount(), 0u);
    // Clears the scene and runs a frame, so the next case does not meet the old Coin and Player
    // under the same names.
    for (GameObject* o : engine.scene().objects()) engine.scene().destroy(*o);
    frames(1);
  }
}

TEST_F(PhysicsContact, TheEndOfADestroyedPartnerNamesIt) {
  // The remaining side can still read the destroyed collider's object.
  GameObject& enemy = object("Enemy", {0.0f, 0.0f});
  enemy.setTag("Enemy");
  staticTrigger(enemy, {0.6f, 0.6f});
  GameObject& player = object("Player", {0.0f, 0.0f});
  dynamicTrigger(player, {0.8f, 0.75f}, 0.0f);
  std::string endedWith;
  struct Watch : Behaviour<Watch> {
    ZIBBLY_COMPONENT(Watch)
    std::string* out = nullptr;
    // Writes through the pointer without checking it, so out has to be set before a contact can
    // end.
    void onTriggerEnd(Collider2D& o) override { *out = o.gameObject().tag() + "/" + o.gameObject().name(); }
  };
  player.addComponent<Watch>().out = &endedWith;
  frames(1);
  // Destroyed between frames, not inside a hook; the end is delivered during the next frame and
  // must still find the tag and the name.
  engine.scene().destroy(enemy);
  frames(1);
  EXPECT_EQ(endedWith, "Enemy/Enemy");
}

// The enemy has no Rigidbody2D and is moved by setting its object's position, so the new place has
// to reach its static body before contacts are tested.
TEST_F(PhysicsContact, ATeleportedStaticTriggerIsTestedAtItsNewPlace) {
  GameObject& enemy = object("Enemy", {6.0f, 0.0f});
  staticTrigger(enemy, {0.6f, 0.6f});
  GameObject& player = object("Player", {0.0f, 0.0f});
  dynamicTrigger(player, {0.8f, 0.75f}, 0.0f);
  // 40 frames are about 0.67 s, longer than the 0.5 s after which Box2D puts a still body to
  // sleep. A sleeping player could miss the enemy that is moved onto it.
  frames(40);  // long enough for a resting body to fall asleep, if it could
  EXPECT_TRUE(probe(player).events.empty());
  // The centres are now 0.2 and 0.1 apart, well inside the summed half sizes of 0.7 and 0.675.
  enemy.setPosition({0.2f, 0.1f, 0.0f});
  frames(1);
  EXPECT_EQ(probe(player).changes(), Changes{"begin Enemy"});
  enemy.setPosition({-6.0f, 0.0f, 0.0f});
  frames(1);
  EXPECT_EQ(probe(player).changes(), (Changes{"begin Enemy", "end Enemy"}));
  // Out and back between two steps: nothing is seen.
  enemy.setPosition({0.0f, 0.0f, 0.0f});
  enemy.setPosition({-6.0f, 0.0f, 0.0f});
  frames(1);
  EXPECT_EQ(probe(player).changes().size(), 2u);
}

TEST_F(PhysicsContact, TimeScaleZeroStepsNothingAndReportsNothing) {
  GameObject& coin = object("Coin", {0.0f, 0.0f});
  staticTrigger(coin, {0.5f, 0.5f});
  GameObject& player = object("Player", {0.0f, 0.3f});
  // Already overlapping at 0.3, below the 0.625 at which the boxes meet, and with gravity on. Only
  // the missing steps can explain the silence and the unchanged height.
  dynamicTrigger(player, {0.8f, 0.75f});
  ASSERT_TRUE(engine.clock().setTimeScale(0.0f));
  frames(30);
  EXPECT_TRUE(probe(player).events.empty());
  EXPECT_TRUE(probe(coin).events.empty());
  EXPECT_FLOAT_EQ(player.position().y, 0.3f);
  engine.clock().setTimeScale(1.0f);
  // A single step at normal speed is enough: the overlap was held back, not lost.
  frames(1);
  EXPECT_EQ(probe(player).changes(), Changes{"begin Coin"});
}

// The two sides see different histories. The active one hears begin, end, begin; the inactive one
// misses the end and so records two begins in a row.
TEST_F(PhysicsContact, ADeactivatedSideReportsNothingAndResumesWhenActiveAgain) {
  for (const bool deactivatePlayer : {true, false}) {
    SCOPED_TRACE(deactivatePlayer ? "player (dynamic body)" : "coin (own static body)");
    GameObject& coin = object("Coin", {0.0f, 0.0f});
    staticTrigger(coin, {0.5f, 0.5f});
    GameObject& player = object("Player", {0.0f, 0.2f});
    dynamicTrigger(player, {0.8f, 0.75f}, 0.0f);
    // Both roles are tried because the two objects are built differently: the player's shape sits
    // on a dynamic body, the coin's on a static one.
    GameObject& off = deactivatePlayer ? player : coin;
    GameObject& on = deactivatePlayer ? coin : player;
    const std::string offName = off.name();
    frames(1);
    off.setActive(false);
    frames(5);
    EXPECT_EQ(probe(on).changes(), (Changes{"begin " + offName, "end " + offName}));
    EXPECT_EQ(probe(off).changes(), Changes{"begin " + on.name()});  // inactive objects hear nothing
    off.setActive(true);
    frames(1);
    EXPECT_EQ(probe(on).changes(), (Changes{"begin " + offName, "end " + offName, "begin " + offName}));
    EXPECT_EQ(probe(off).changes(), (Changes{"begin " + on.name(), "begin " + on.name()}));
    // Both objects go before the second pass creates a new pair with the same names.
    engine.scene().destroy(coin);
    engine.scene().destroy(player);
    frames(1);
  }
}

TEST_F(PhysicsContact, MovedWhileInactiveComesBackWhereTheObjectIs) {
  GameObject& coin = object("Coin", {0.0f, 0.0f});
  staticTrigger(coin, {0.5f, 0.5f});
  GameObject& player = object("Player", {5.0f, 0.0f});
  dynamicTrigger(player, {0.8f, 0.75f}, 0.0f);
  // This frame lets the physics side see the player at x = 5. If the old place were kept on
  // reactivation, the coin would hear nothing.
  frames(1);
  player.setActive(false);
  player.setPosition({0.0f, 0.0f, 0.0f});  // pooled object reused at a new place
  frames(1);
  player.setActive(true);
  frames(1);
  EXPECT_EQ(probe(coin).changes(), Changes{"begin Player"});
}

// Goes through the four combinations of solid and trigger. One trigger in the pair is enough for
// both sides to get the begin and for the player to fall through.
TEST_F(PhysicsContact, OnlyPairsWithATriggerReportAndSolidPairsCollide) {
  struct Case {
    bool playerTrigger, groundTrigger;
    bool reports;
  };
  // Cases stand 10 units apart while the ground is 2 wide, so objects left from an earlier case
  // are out of reach.
  float x = 0.0f;
  for (const Case& c :
       {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}, Case{true, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.playerTrigger << c.groundTrigger);
    GameObject& ground = object("Ground", {x, 0.0f});
    // The helpers are used for their boxes and probes; isTrigger is then overwritten before the
    // first frame.
    staticTrigger(ground, {2.0f, 0.5f}).isTrigger = c.groundTrigger;
    GameObject& player = object("Player", {x, 1.0f});
    dynamicTrigger(player, {0.8f, 0.75f});
    player.getComponent<Collider2D>()->isTrigger = c.playerTrigger;
    x += 10.0f;
    // 1.5 s, ample for a drop of 0.375 units onto the ground and for falling past it when nothing
    // holds the player.
    frames(90);
    EXPECT_EQ(probe(player).count("begin Ground"), c.reports ? 1 : 0);
    EXPECT_EQ(probe(ground).count("begin Player"), c.reports ? 1 : 0);
    if (!c.playerTrigger && !c.groundTrigger) {
      // The tolerance allows for the small gap or overlap the solver leaves between resting
      // shapes.
      EXPECT_NEAR(player.position().y, 0.25f + 0.375f, 0.02f);  // resting on the ground
    } else {
      EXPECT_LT(player.position().y, 0.0f);  // fell through
    }
    ground.setActive(false);
    player.setActive(false);
  }
}

// The player itself has no collider, so whatever its probe hears must have come up from the
// child's shape. The coin is told of the collider that touched it, so it records Feet and not
// Player.
TEST_F(PhysicsContact, AChildColliderReportsToItsObjectAndToTheBodyObject) {
  GameObject& coin = object("Coin", {0.0f, 0.0f});
  staticTrigger(coin, {0.5f, 0.5f});
  GameObject& player = object("Player", {0.0f, 3.0f});
  player.addComponent<Rigidbody2D>();
  player.addComponent<Probe>();
  GameObject& feet = engine.scene().createObject("Feet", &player);
  // Puts the feet at world height 0, on the coin, while the player's own origin stays 3 units
  // above it.
  feet.setLocalPosition({0.0f, -3.0f, 0.0f});
  feet.addComponent<Collider2D>().size = {0.8f, 0.2f};
  Probe& feetProbe = feet.addComponent<Probe>();
  feetProbe.setEnabled(false);  // disabled components hear contacts too
  frames(1);
  EXPECT_EQ(probe(player).changes(), Changes{"begin Coin"});
  EXPECT_EQ(feetProbe.changes(), Changes{"begin Coin"});
  EXPECT_EQ(probe(coin).changes(), Changes{"begin Feet"});
  EXPECT_EQ(probe(coin).events.back().other, feet.getComponent<Collider2D>());
}

// Checks the takeover twice: by the rigidbody the collider names, and by a contact that needs a
// dynamic body to be reported.
TEST_F(PhysicsContact, ARigidbodyAddedLaterTakesOverTheObjectsShape) {
  GameObject& coin = object("Coin", {5.0f, 0.0f});
  staticTrigger(coin, {0.5f, 0.5f});
  GameObject& box = object("Box", {0.0f, 3.0f});
  box.addComponent<Collider2D>();
  box.addComponent<Probe>();
  frames(1);  // built on a static body of its own
  Rigidbody2D& rb = box.addComponent<Rigidbody2D>();
  rb.gravityScale = 0.0f;  // at rest: the object never moves by itself
  frames(1);
  EXPECT_EQ(box.getComponent<Collider2D>()->attachedRigidbody(), &rb);
  coin.setPosition({0.0f, 3.0f, 0.0f});
  frames(1);  // static-static would report nothing: the shape must be on the dynamic body now
  EXPECT_EQ(probe(box).changes(), Changes{"begin Coin"});
}

// Compares Box2D bodies directly. The fixture is fetched again after each frame instead of being
// kept, since moving a shape to another body means making a new fixture there.
TEST_F(PhysicsContact, AShapeReparentedOntoABodyMovesOntoItAndBackOff) {
  GameObject& box = object("Box", {0.0f, 0.0f});
  Collider2D& shape = box.addComponent<Collider2D>();
  GameObject& carrier = object("Carrier", {2.0f, 0.0f});
  Rigidbody2D& rb = carrier.addComponent<Rigidbody2D>();
  rb.gravityScale = 0.0f;
  frames(1);  // on a static body of its own
  ASSERT_NE(shape.fixture(), nullptr);
  EXPECT_NE(shape.fixture()->GetBody(), rb.body());
  // Only the hierarchy changes here; the frame that follows is what moves the shape to the
  // carrier's body.
  box.setParent(&carrier);
  frames(1);
  ASSERT_NE(shape.fixture(), nullptr);
  EXPECT_EQ(shape.fixture()->GetBody(), rb.body());
  box.setParent(nullptr);
  frames(1);
  ASSERT_NE(shape.fixture(), nullptr);
  EXPECT_NE(shape.fixture()->GetBody(), rb.body());
}

// The centres are 1 apart and the player's half width is 0.4, so the coin needs a half width above
// 0.6 to touch.
TEST_F(PhysicsContact, FieldsChangedAtRunTimeTakeEffectAtTheNextStep) {
  GameObject& coin = object("Coin", {1.0f, 0.0f});
  Collider2D& shape = staticTrigger(coin, {0.5f, 0.5f});
  GameObject& player = object("Player", {0.0f, 0.0f});
  Rigidbody2D& rb = dynamicTrigger(player, {0.8f, 0.75f}, 0.0f);
  frames(1);
  EXPECT_TRUE(probe(player).events.empty());
  // Half width 1.0, so 1.4 > 1 and a begin follows. Going back to 0.5 gives 0.25 + 0.4 = 0.65 and
  // an end.
  shape.size = {2.0f, 2.0f};
  frames(1);
  shape.size = {0.5f, 0.5f};
  frames(1);
  // The size stays 0.5 but the scale makes it 2.0 wide, the same reach as before, so the contact
  // begins again.
  coin.setLocalScale({4.0f, 4.0f, 1.0f});
  frames(1);
  EXPECT_EQ(probe(player).changes(), (Changes{"begin Coin", "end Coin", "begin Coin"}));

  rb.gravityScale = 1.0f;  // written directly, not through the setter
  rb.mass = 4.0f;
  // Impulse over mass: 2 / 4 = 0.5. It is read before any frame runs, so the mass written just
  // above must already count.
  rb.addImpulse({0.0f, 2.0f});
  EXPECT_FLOAT_EQ(rb.velocity().y, 0.5f);
  frames(1);
  // One step of gravity takes off 9.81 / 60 = 0.1635 and leaves 0.3365. The pair is still
  // overlapping, but a trigger does not push back.
  EXPECT_NEAR(rb.velocity().y, 0.5f - 9.81f / 60.0f, 1e-5f);
}

// Uses an engine of its own, because the fixture's log is silent and this test has to read the
// message. The text must name both the error and the object it came from.
TEST_F(PhysicsContact, AThrowingHookIsLoggedAndTheGameGoesOn) {
  // Declared before the logger and the engine, so it is destroyed after them and the sink never
  // writes to a dead stream.
  std::ostringstream logText;
  auto log =
      std::make_shared<spdlog::logger>("physics-throw", std::make_shared<spdlog::sinks::ostream_sink_mt>(logText));
  Engine e(std::make_unique<MemoryPrefStore>(), log);
  e.addSystem(std::make_unique<PhysicsWorld>());
  e.registerScene("T", [](Engine& en) {
    GameObject& coin = en.scene().createObject("Coin");
    coin.addComponent<Collider2D>();
    coin.addComponent<Probe>().onBegin = [](Probe&, Collider2D&) { throw std::runtime_error("coin exploded"); };
    coin.addComponent<Probe>();  // a second component on the same object still hears
    GameObject& player = en.scene().createObject("Player");
    player.addComponent<Rigidbody2D>().gravityScale = 0.0f;
    player.addComponent<Collider2D>();
    player.addComponent<Probe>();
  });
  e.loadSceneNow("T");
  for (int i = 0; i < 3; ++i) e.runFrame(1.0 / 60.0);
  // One error over three frames: the begin is not sent again after it has thrown.
  EXPECT_EQ(e.scene().hookErrors(), 1u);
  EXPECT_NE(logText.str().find("coin exploded"), std::string::npos);
  EXPECT_NE(logText.str().find("Coin"), std::string::npos);
  GameObject& coin = *e.scene().find("Coin");
  // Components are listed in the order they were added: the collider, the throwing probe, then
  // this one. The type is checked before the cast that relies on it.
  EXPECT_EQ(coin.components()[2]->typeName(), std::string("Probe"));
  EXPECT_EQ(static_cast<Probe&>(*coin.components()[2]).count("begin Player"), 1);
  // Begin in the first frame, stays in the second and third: the player's side goes on as usual.
  EXPECT_EQ(e.scene().find("Player")->getComponent<Probe>()->count("stay Coin"), 2);
}

// The proof lies mostly in Probe, which fails the test when a hook arrives after its onDestroyed.
// The keeper shows the other half: a survivor must still be told that its partner has gone.
TEST_F(PhysicsContact, ReloadingOrQuittingWhileTouchingCallsNoTornDownComponent) {
  auto scene = [this](Engine&) {
    staticTrigger(object("Coin", {0.0f, 0.0f}), {0.5f, 0.5f});
    // The probe comes first, so it is torn down before the player's collider goes.
    GameObject& player = object("Player", {0.0f, 0.0f});
    player.addComponent<Probe>();
    player.addComponent<Rigidbody2D>().gravityScale = 0.0f;
    player.addComponent<Collider2D>();
    GameObject& keeper = object("Keeper", {0.0f, 0.0f});  // survives the load, keeps touching the player
    keeper.addComponent<Probe>();
    keeper.addComponent<Collider2D>();
    engine.scene().keepAlive(keeper);
  };
  build(scene);
  frames(2);
  GameObject& keeper = *engine.scene().find("Keeper");
  EXPECT_EQ(probe(keeper).changes(), Changes{"begin Player"});
  // Replaced before the load, since loading "T" runs whatever builder holds. The new scene has no
  // player.
  builder = [this](Engine&) { staticTrigger(object("Coin", {0.0f, 0.0f}), {0.5f, 0.5f}); };
  engine.loadSceneNow("T");  // the Probe guards against hooks after onDestroyed
  // No frame has run since the load, so the end was delivered during the load itself.
  EXPECT_EQ(probe(keeper).changes(), (Changes{"begin Player", "end Player"}));
  frames(2);
  EXPECT_EQ(physics.touchingPairCount(), 0u);  // keeper and coin are both static
  // Gives the keeper a dynamic partner again, so that something is touching when the engine shuts
  // down.
  object("Player", {0.0f, 0.0f}).addComponent<Rigidbody2D>().gravityScale = 0.0f;
  engine.scene().find("Player")->addComponent<Collider2D>();
  frames(1);
  EXPECT_EQ(probe(keeper).changes().back(), "begin Player");
  engine.shutdown();  // tears everything down while touching: no hooks after onDestroyed
}

}  // namespace
}  // namespace zibbly::physics_test
