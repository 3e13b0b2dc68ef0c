// Which object a pointer press lands on: PhysicsWorld::pick.

#include "platform/render/SpriteRenderer.hpp"

#include "PhysicsFixture.hpp"

namespace zibbly::physics_test {
namespace {

// Asks the physics world which object lies under a point and compares its name with the expected
// one. The tests build overlapping, scaled, disabled, inactive and destroyed colliders, then probe
// chosen points through pickedAt(), which turns a miss into "-". Picks are made without a physics
// step beforehand, so the answers must follow the objects' current state.
class PhysicsPick : public PhysicsFixture {
 protected:
  std::string pickedAt(Vec2 p) {
    GameObject* hit = physics.pick(engine, p);
    return hit ? hit->name() : "-";
  }
};

TEST_F(PhysicsPick, TheFrontMostLiveColliderUnderThePointWins) {
  auto box = [&](const char* name, Vec2 at, Vec2 size, int order) -> GameObject& {
    GameObject& o = object(name, at);
    o.addComponent<Collider2D>().size = size;
    // Order 0 means no SpriteRenderer at all, so Back also checks how a bare collider ranks:
    // behind 5 but in front of -3.
    if (order != 0) o.addComponent<SpriteRenderer>().sortingOrder = order;
    return o;
  };
  box("Back", {0.0f, 0.0f}, {4.0f, 4.0f}, 0);
  box("Front", {1.0f, 0.0f}, {2.0f, 2.0f}, 5);
  box("FrontLater", {1.5f, 0.0f}, {1.0f, 1.0f}, 5);  // same order, created later
  box("Below", {-1.0f, 0.0f}, {1.0f, 1.0f}, -3);
  GameObject& round = object("Round", {0.0f, 5.0f});
  Collider2D& circle = round.addComponent<Collider2D>();
  circle.shape = Collider2D::Shape::Circle;
  // The point (0.4, 5.4) is about 0.57 from the centre, just beyond this radius.
  circle.radius = 0.5f;
  GameObject& big = object("Scaled", {0.0f, -5.0f});
  big.setLocalScale({-3.0f, 2.0f, 1.0f});  // mirrored and scaled: |scale| sizes the box
  // The offset is scaled with its sign: 0.5 * -3 = -1.5. Had the sign been dropped, the box would
  // lie on the right and the misses and hits would swap.
  big.addComponent<Collider2D>().offset = {0.5f, 0.0f};
  // This box and the next two have the highest order, 9, and stand apart, so a hit there could
  // only come from ignoring their state.
  box("Off", {5.0f, 0.0f}, {1.0f, 1.0f}, 9).getComponent<Collider2D>()->setEnabled(false);
  box("Away", {5.0f, 2.0f}, {1.0f, 1.0f}, 9).setActive(false);
  box("Gone", {5.0f, 4.0f}, {1.0f, 1.0f}, 9);
  // No frame follows, so the pick has to skip an object that has only just been destroyed.
  engine.scene().destroy(*engine.scene().find("Gone"));

  const struct {
    Vec2 point;
    const char* expected;
  } cases[] = {
      {{-1.5f, 1.5f}, "Back"},    {{0.2f, 0.0f}, "Front"},    {{1.5f, 0.0f}, "FrontLater"}, {{-1.0f, 0.0f}, "Back"},
      {{0.0f, 5.4f}, "Round"},    {{0.4f, 5.4f}, "-"},                               // in the circle's box, not in it
      {{-1.5f, -5.0f}, "Scaled"}, {{-2.9f, -5.9f}, "Scaled"}, {{0.2f, -5.0f}, "-"},  // offset mirrored to -1.5
      {{5.0f, 0.0f}, "-"},        {{5.0f, 2.0f}, "-"},        {{5.0f, 4.0f}, "-"},          {{20.0f, 20.0f}, "-"},
  };
  for (const auto& c : cases) EXPECT_EQ(pickedAt(c.point), c.expected) << c.point.x << ", " << c.point.y;
}

TEST_F(PhysicsPick, SeesObjectsWhereTheyAreNowEvenAtTimeScaleZero) {
  ASSERT_TRUE(engine.clock().setTimeScale(0.0f));
  GameObject& button = object("Button", {0.0f, 0.0f});
  button.addComponent<Collider2D>();
  frames(1);
  EXPECT_EQ(pickedAt({0.0f, 0.0f}), "Button");
  // Picked straight after the move, without a frame in between: the old place must miss and the
  // new one must hit.
  button.setPosition({3.0f, -2.0f, 0.0f});  // moved by a menu tween while the game is paused
  EXPECT_EQ(pickedAt({0.0f, 0.0f}), "-");
  EXPECT_EQ(pickedAt({3.0f, -2.0f}), "Button");
  // Created after the last frame, so its body and shape have to be ready by the time of the pick.
  GameObject& player = object("Player", {8.0f, 0.0f});  // on a dynamic body, never stepped
  player.addComponent<Rigidbody2D>();
  player.addComponent<Collider2D>();
  EXPECT_EQ(pickedAt({8.0f, 0.0f}), "Player");
}

}  // namespace
}  // namespace zibbly::physics_test
