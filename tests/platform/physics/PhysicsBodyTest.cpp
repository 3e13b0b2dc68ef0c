// How bodies move: gravity, damping, impulses, kinematic bodies, teleports,
// clones, and inputs that would poison the Box2D world.

#include <cmath>
#include <limits>
#include <sstream>

#include <spdlog/sinks/ostream_sink.h>

#include "PhysicsFixture.hpp"

namespace zibbly::physics_test {
namespace {

// Each test puts objects in a scene, runs whole frames of 1/60 s and compares velocity and
// position with values worked out by hand. Settings, velocities and impulses given before the
// first frame are held by the Rigidbody2D until its Box2D body is built; later calls act on the
// live body. The fixture's engine serves the tests except the last two, which build their own to
// read its log, the final one without a PhysicsWorld. Distances follow from velocity times frames
// / 60.
constexpr float kH = 1.0f / 60.0f;

class PhysicsBody : public PhysicsFixture {};

TEST_F(PhysicsBody, OneStepFromRestFallsByGravityOverSixty) {
  GameObject& o = object("Ball", {0.0f, 0.0f});
  Rigidbody2D& rb = o.addComponent<Rigidbody2D>();
  // The velocity changes first and the position then moves with the new velocity, so one step from
  // rest already falls 9.81 / 3600, about 0.0027. Moving with the old velocity would give 0.
  frames(1);
  EXPECT_FLOAT_EQ(rb.velocity().y, -9.81f / 60.0f);
  EXPECT_FLOAT_EQ(o.position().y, -9.81f / 3600.0f);
  EXPECT_FLOAT_EQ(rb.velocity().x, 0.0f);
  EXPECT_FLOAT_EQ(o.position().x, 0.0f);
}

// v += h * g * scale; v *= 1 / (1 + h * damping); y += h * v, each step.
TEST_F(PhysicsBody, GravityScaleAndDampingFollowTheStepRule) {
  struct Case {
    float gravityScale, damping, startVy;
    int steps;
  };
  // In the last case only damping acts: 60 divisions by 61/60 bring a velocity of 4 down to about
  // 1.48.
  const Case cases[] = {
      {1.0f, 0.0f, 0.0f, 60}, {0.0f, 0.0f, 0.0f, 120}, {2.5f, 0.0f, 3.0f, 30},
      {1.0f, 2.0f, 0.0f, 90}, {-1.0f, 0.0f, 0.0f, 20}, {0.0f, 1.0f, 4.0f, 60},
  };
  float x = 0.0f;
  for (const Case& c : cases) {
    GameObject& o = object("Body", {x, 10.0f});
    x += 50.0f;  // far apart: no contacts between cases
    Rigidbody2D& rb = o.addComponent<Rigidbody2D>();
    rb.gravityScale = c.gravityScale;  // authored after addComponent: read when the body is built
    rb.linearDamping = c.damping;
    rb.setVelocity({0.0f, c.startVy});
    // The expected values are stepped in float, as Box2D does, so that rounding stays close over
    // up to 120 steps.
    float v = c.startVy, y = 10.0f;
    for (int i = 0; i < c.steps; ++i) {
      v = (v + kH * -9.81f * c.gravityScale) / (1.0f + kH * c.damping);
      y += kH * v;
    }
    frames(c.steps);
    SCOPED_TRACE(testing::Message() << "scale " << c.gravityScale << " damping " << c.damping);
    EXPECT_NEAR(rb.velocity().y, v, 1e-4f);
    EXPECT_NEAR(o.position().y, y, 1e-4f);
    if (c.gravityScale == 0.0f && c.startVy == 0.0f) {
      EXPECT_EQ(o.position().y, 10.0f);  // stays put exactly
    }
    // Later cases run frames in the same scene, so a finished body is switched off.
    o.setActive(false);
  }
}

TEST_F(PhysicsBody, ImpulseAndVelocityApplyAtOnceBeforeAndAfterTheBodyExists) {
  // A mass of zero, below zero or NaN counts as 1. For 0.5, the impulse of 4 gives 8, the step's
  // gravity leaves 7.8365, and the impulse of 6 adds 12 to make 19.8365.
  struct Case {
    float mass, usedMass;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case& c : {Case{2.0f, 2.0f}, Case{0.5f, 0.5f}, Case{0.0f, 1.0f}, Case{-3.0f, 1.0f}, Case{nan, 1.0f}}) {
    SCOPED_TRACE(c.mass);
    GameObject& o = object("Jumper", {0.0f, 0.0f});
    Rigidbody2D& rb = o.addComponent<Rigidbody2D>();
    rb.mass = c.mass;
    EXPECT_FLOAT_EQ(rb.getMass(), c.usedMass);
    rb.addImpulse({1.0f, 4.0f});  // no body yet: kept until the first step
    EXPECT_FLOAT_EQ(rb.velocity().y, 4.0f / c.usedMass);
    frames(1);
    // The stored impulse must go into the new body exactly once, followed by one step of gravity.
    const float afterStep = 4.0f / c.usedMass - 9.81f * kH;
    EXPECT_NEAR(rb.velocity().y, afterStep, 1e-5f);
    EXPECT_NEAR(rb.velocity().x, 1.0f / c.usedMass, 1e-5f);
    rb.addImpulse({0.0f, 6.0f});  // on the live body: readable in the same call
    EXPECT_NEAR(rb.velocity().y, afterStep + 6.0f / c.usedMass, 1e-5f);
    // Setting replaces the velocity, whatever the impulses had built up.
    rb.setVelocity({0.0f, 5.0f});
    EXPECT_FLOAT_EQ(rb.velocity().y, 5.0f);
    // The next case starts at the same point, so the old object goes first.
    engine.scene().destroy(o);
    frames(1);
  }
}

TEST_F(PhysicsBody, KinematicIgnoresGravityAndImpulsesAndKeepsItsVelocity) {
  GameObject& o = object("Lift", {0.0f, 0.0f});
  Rigidbody2D& rb = o.addComponent<Rigidbody2D>();
  rb.mass = 2.0f;
  rb.setKinematic(true);
  rb.setVelocity({1.0f, 0.0f});
  rb.addImpulse({0.0f, 100.0f});
  EXPECT_TRUE(rb.isKinematic());
  // The impulse has no effect on a kinematic body, while the velocity set directly is kept and
  // moves it 1 unit in 60 frames.
  EXPECT_FLOAT_EQ(rb.velocity().y, 0.0f);
  frames(60);
  EXPECT_NEAR(o.position().x, 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(o.position().y, 0.0f);
  EXPECT_FLOAT_EQ(rb.velocity().x, 1.0f);

  // Back to dynamic: position and velocity kept, gravity and the mass return.
  rb.setKinematic(false);
  EXPECT_FALSE(rb.isKinematic());
  EXPECT_FLOAT_EQ(rb.velocity().x, 1.0f);
  rb.addImpulse({0.0f, 4.0f});
  // An impulse of 4 on mass 2 gives 2. Exactly 2 also shows that the earlier impulse of 100 was
  // dropped and not saved up for the return to dynamic.
  EXPECT_FLOAT_EQ(rb.velocity().y, 2.0f);
  frames(1);
  EXPECT_NEAR(rb.velocity().y, 2.0f - 9.81f * kH, 1e-5f);
  EXPECT_NEAR(o.position().x, 1.0f + kH, 1e-4f);
}

TEST_F(PhysicsBody, AuthoredKinematicAndStaticTypesAreRespected) {
  GameObject& k = object("Kinematic", {0.0f, 0.0f});
  Rigidbody2D& kb = k.addComponent<Rigidbody2D>();
  kb.bodyType = Rigidbody2D::BodyType::Kinematic;
  kb.setVelocity({0.0f, 3.0f});
  GameObject& s = object("Static", {5.0f, 0.0f});
  Rigidbody2D& sb = s.addComponent<Rigidbody2D>();
  // A static body takes neither the velocity nor the impulse, even when both come before it is
  // built. The kinematic one rises 3 * 30 / 60 = 1.5.
  sb.bodyType = Rigidbody2D::BodyType::Static;
  sb.setVelocity({0.0f, 3.0f});
  sb.addImpulse({0.0f, 3.0f});
  frames(30);
  EXPECT_NEAR(k.position().y, 1.5f, 1e-4f);
  EXPECT_FLOAT_EQ(s.position().y, 0.0f);
  EXPECT_FLOAT_EQ(sb.velocity().y, 0.0f);
}

TEST_F(PhysicsBody, SettingThePositionTeleportsAndKeepsTheVelocity) {
  GameObject& o = object("Player", {0.0f, 0.0f});
  Rigidbody2D& rb = o.addComponent<Rigidbody2D>();
  // Without gravity the velocity stays at -6, so ten steps move it exactly 1 down.
  rb.gravityScale = 0.0f;
  rb.setVelocity({0.0f, -6.0f});
  frames(10);
  EXPECT_NEAR(o.position().y, -1.0f, 1e-4f);
  o.setPosition({3.0f, 20.0f, 0.0f});  // wrap to the top of the level
  // The new position has to reach the Box2D body before this step. The object then stands at 20 -
  // 0.1 = 19.9; otherwise the step would go on from y = -1.
  frames(1);
  EXPECT_NEAR(o.position().x, 3.0f, 1e-5f);
  EXPECT_NEAR(o.position().y, 20.0f - 6.0f * kH, 1e-4f);
  EXPECT_FLOAT_EQ(rb.velocity().y, -6.0f);
}

TEST_F(PhysicsBody, ParentMovesWithItsBodyAndAChildFollows) {
  GameObject& parent = object("Player", {0.0f, 0.0f});
  parent.addComponent<Rigidbody2D>().setVelocity({0.0f, 6.0f});
  GameObject& child = engine.scene().createObject("Feet", &parent);
  child.setLocalPosition({0.0f, -0.5f, 0.0f});
  child.addComponent<Collider2D>();
  frames(30);
  EXPECT_NEAR(child.position().y - parent.position().y, -0.5f, 1e-5f);
  // Gravity is still on: 30 steps at 6 would rise 3, less about 1.27 of fall, which leaves about
  // 1.73.
  EXPECT_GT(parent.position().y, 1.0f);
  // The child has a collider but no body of its own, so its collider belongs to the parent's body.
  EXPECT_EQ(child.getComponent<Collider2D>()->attachedRigidbody(), parent.getComponent<Rigidbody2D>());
}

TEST_F(PhysicsBody, CloneGetsABodyOfItsOwn) {
  GameObject& tmpl = object("Platform", {0.0f, 0.0f});
  Rigidbody2D& original = tmpl.addComponent<Rigidbody2D>();
  original.gravityScale = 0.0f;
  tmpl.addComponent<Collider2D>().size = {1.4f, 0.35f};
  original.setVelocity({1.0f, 0.0f});
  frames(1);
  GameObject& copy = engine.scene().instantiate(tmpl, Vec3(0.0f, 5.0f, 0.0f));
  Rigidbody2D& cloned = *copy.getComponent<Rigidbody2D>();
  EXPECT_FLOAT_EQ(cloned.velocity().x, 0.0f);  // runtime velocity is not an authored field
  // The gravity scale is an authored field and is copied, so the clone does not fall either.
  EXPECT_FLOAT_EQ(cloned.getGravityScale(), 0.0f);
  cloned.setVelocity({0.0f, 2.0f});
  frames(30);
  EXPECT_NE(cloned.body(), original.body());
  // From 5, half a second at 2 gives 6. The x of 0 below shows that the template's sideways
  // velocity does not carry over.
  EXPECT_NEAR(copy.position().y, 6.0f, 1e-4f);
  EXPECT_NEAR(copy.position().x, 0.0f, 1e-5f);
  engine.scene().destroy(tmpl);
  frames(30);  // the clone keeps running on its own body
  EXPECT_NEAR(copy.position().y, 7.0f, 1e-4f);
}

TEST_F(PhysicsBody, RejectsValuesThatWouldPoisonTheWorld) {
  // Declared before the logger and the engine, so it outlives the sink that writes to it.
  std::ostringstream logText;
  auto log =
      std::make_shared<spdlog::logger>("physics-warn", std::make_shared<spdlog::sinks::ostream_sink_mt>(logText));
  Engine e(std::make_unique<MemoryPrefStore>(), log);
  e.addSystem(std::make_unique<PhysicsWorld>());
  e.registerScene("T", [](Engine&) {});
  e.loadSceneNow("T");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();

  GameObject& ball = e.scene().createObject("Ball");
  Rigidbody2D& rb = ball.addComponent<Rigidbody2D>();
  rb.linearDamping = -1.0f;  // Box2D asserts on negative damping
  rb.setVelocity({1.0f, 0.0f});
  // One bad component is enough to refuse the whole vector, so the earlier velocity of 1 stays in
  // force.
  rb.setVelocity({nan, 0.0f});
  rb.addImpulse({0.0f, inf});
  rb.setGravityScale(nan);
  EXPECT_FLOAT_EQ(rb.velocity().x, 1.0f);
  EXPECT_FLOAT_EQ(rb.getGravityScale(), 1.0f);

  GameObject& shrunk = e.scene().createObject("PopIn");  // a tween starts it at scale 0
  // At scale 0 the box has no area, and Box2D cannot build a polygon from that. The frames below
  // must get past it, and so must the one after the scale returns to 1.
  shrunk.setLocalScale({0.0f, 0.0f, 1.0f});
  shrunk.addComponent<Collider2D>();
  GameObject& lost = e.scene().createObject("Lost");
  lost.setPosition({nan, 0.0f, 0.0f});
  lost.addComponent<Collider2D>().size = {inf, 1.0f};
  lost.addComponent<Rigidbody2D>();

  for (int i = 0; i < 5; ++i) e.runFrame(1.0 / 60.0);
  // Five steps at velocity 1 give 5/60, so the bad objects in the same world do not disturb this
  // one. It also shows that the damping of -1 was not used, as it would speed the ball up by 60/59
  // each step.
  EXPECT_NEAR(ball.position().x, 5.0f / 60.0f, 1e-5f);
  EXPECT_FALSE(std::isnan(ball.position().y));
  shrunk.setLocalScale({1.0f, 1.0f, 1.0f});
  e.runFrame(1.0 / 60.0);
  EXPECT_NE(logText.str().find("not finite"), std::string::npos);
}

TEST_F(PhysicsBody, WithoutAPhysicsWorldBodiesKeepTheirValuesAndWarn) {
  std::ostringstream logText;
  auto log =
      std::make_shared<spdlog::logger>("physics-none", std::make_shared<spdlog::sinks::ostream_sink_mt>(logText));
  // No PhysicsWorld is added here, so nothing ever builds a body for the component.
  Engine e(std::make_unique<MemoryPrefStore>(), log);
  e.registerScene("T", [](Engine& en) {
    GameObject& o = en.scene().createObject("Ball");
    o.addComponent<Rigidbody2D>();
    o.addComponent<Collider2D>();
  });
  e.loadSceneNow("T");
  Rigidbody2D& rb = *e.scene().find("Ball")->getComponent<Rigidbody2D>();
  rb.setVelocity({0.0f, 2.0f});
  e.runFrame(1.0 / 60.0);
  // With a world, one step of gravity would leave 1.8365; here the value that was set simply
  // stays.
  EXPECT_FLOAT_EQ(rb.velocity().y, 2.0f);
  EXPECT_NE(logText.str().find("no PhysicsWorld"), std::string::npos);
}

}  // namespace
}  // namespace zibbly::physics_test
