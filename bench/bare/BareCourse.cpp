/*
 * Builds a Box2D world of sensor boxes at random places from a fixed seed and steps it, with the
 * game's rules written out by hand. Sensors report overlaps but push nothing, so the listener
 * raises a flag during b2World::Step and step() reads it afterwards to set the player's jump. The
 * constructor runs one step itself, so a new course has already moved once.
 */
#include "BareCourse.hpp"

#include <box2d/box2d.h>

#include <random>

namespace zibbly::bench {

namespace {
constexpr float kStep = 1.0f / 60.0f;
enum Kind : int { kPlatform = 1, kOther = 2, kPlayer = 3 };
}  // namespace

/// Notes whether the player touched a platform in the step; acted on after it.
class BareCourse::Listener : public b2ContactListener {
 public:
  void BeginContact(b2Contact* c) override {
    const auto a = c->GetFixtureA()->GetUserData().pointer, b = c->GetFixtureB()->GetUserData().pointer;
    if ((a == kPlayer && b == kPlatform) || (a == kPlatform && b == kPlayer)) landed = true;
  }
  bool landed = false;
};

BareCourse::BareCourse(int statics, float height)
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      listener_(std::make_unique<Listener>()),
      height_(height) {
  world_->SetContactListener(listener_.get());
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(-4.0f, 4.0f), y(0.0f, height);
  auto body = [&](b2BodyType type, float gravityScale, float w, float h, Kind kind) {
    b2BodyDef def;
    def.type = type;
    def.position.Set(x(rng), y(rng));
    def.fixedRotation = true;
    def.allowSleep = false;
    def.gravityScale = gravityScale;
    b2Body* b = world_->CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(w / 2, h / 2);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.density = 0.0f;
    fd.isSensor = true;
    fd.userData.pointer = static_cast<uintptr_t>(kind);
    b->CreateFixture(&fd);
    return b;
  };
  for (int i = 0; i < 40; ++i) body(b2_dynamicBody, 0.0f, 1.4f, 0.35f, kPlatform);
  // The three movers count towards `statics`: 139 gives 3 movers and 136 others, 180 bodies with
  // the platforms and the player.
  for (int i = 0; i < 3; ++i) movers_.push_back(body(b2_staticBody, 1.0f, 0.9f, 0.7f, kOther));
  for (int i = 3; i < statics; ++i) body(b2_staticBody, 1.0f, 0.4f, 0.4f, kOther);
  player_ = body(b2_dynamicBody, 1.0f, 0.8f, 0.75f, kPlayer);
  player_->SetTransform(b2Vec2(0.0f, height * 0.5f), 0.0f);
  // Density 0 gives the fixtures no mass, so the player's mass of 1 is set here.
  b2MassData md{1.0f, b2Vec2(0.0f, 0.0f), 0.0f};
  player_->SetMassData(&md);
  step();
}

// Defined here because the unique_ptr members need b2World and Listener as complete types.
BareCourse::~BareCourse() = default;

void BareCourse::step() {
  // Enemies patrol sideways: triggers moved by game code.
  const float dx = (steps_ / 60) % 2 == 0 ? 0.02f : -0.02f;
  for (b2Body* m : movers_) m->SetTransform(m->GetPosition() + b2Vec2(dx, 0.0f), 0.0f);
  listener_->landed = false;
  world_->Step(kStep, 8, 3);
  // The flag is raised only when an overlap begins. A player that meets a platform while rising
  // passes through, and does not jump from it until it has left and fallen onto it again.
  if (listener_->landed && player_->GetLinearVelocity().y <= 0.0f) {
    player_->SetLinearVelocity(b2Vec2(0.0f, 10.0f));
    ++bounces_;
  }
  const float py = player_->GetPosition().y;
  if (py < 0.0f || py > height_) {
    player_->SetTransform(b2Vec2(0.0f, height_ * 0.5f), 0.0f);
    player_->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
  }
  ++steps_;
}

int BareCourse::bodyCount() const { return world_->GetBodyCount(); }
int BareCourse::contactCount() const { return world_->GetContactCount(); }

}  // namespace zibbly::bench
