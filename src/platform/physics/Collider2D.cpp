#include "platform/physics/Collider2D.hpp"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>
#include <spdlog/spdlog.h>

#include "platform/core/GameObject.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody2D.hpp"

namespace zibbly {

namespace {

// Smallest half-extent or radius a shape is built with: an object scaled to
// zero (a pop-in tween starts there) still gets a valid, tiny shape.
constexpr float kMinExtent = 1e-3f;
// Mask of a live shape; a shape that is not live collides with nothing.
const std::uint16_t kLiveMask = b2Filter().maskBits;

std::uint64_t nextSequence = 0;  // main thread only

bool finite(float v) { return std::isfinite(v); }

}  // namespace

Collider2D::Runtime::Runtime() : sequence(++nextSequence) {}

Collider2D::~Collider2D() {
  // No gameObject() here (see ~Rigidbody2D).
  if (rt_.world) {
    detach();
    rt_.world->untrack(*this);
  }
}

void Collider2D::warnOnce(const char* what) {
  if (rt_.warned) return;
  rt_.warned = true;
  engine().log().warn("Collider2D on '{}': {}", gameObject().name(), what);
}

PhysicsWorld* Collider2D::world() {
  if (!rt_.world && !rt_.dead) {
    rt_.world = engine().system<PhysicsWorld>();
    if (!rt_.world) warnOnce("the engine has no PhysicsWorld; the collider reports nothing");
  }
  return rt_.world;
}

Rigidbody2D* Collider2D::findRigidbody() const {
  for (const GameObject* o = &gameObject(); o; o = o->parent())
    if (Rigidbody2D* rb = o->getComponent<Rigidbody2D>())
      if (!rb->rt_.dead) return rb;
  return nullptr;
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return rt_.attached ? rt_.attached : findRigidbody(); }

bool Collider2D::overlapsPoint(Vec2 p) const { return rt_.fixture && rt_.fixture->TestPoint(b2Vec2(p.x, p.y)); }

Collider2D::Geometry Collider2D::computeGeometry() {
  GameObject& obj = gameObject();
  const Vec3 s = obj.lossyScale();
  Geometry g;
  g.shape = shape;
  g.sensor = isTrigger;
  g.center = {offset.x * s.x, offset.y * s.y};
  // On an ancestor's body the shape sits at the object's place relative to it.
  if (rt_.attached && &rt_.attached->gameObject() != &obj) {
    const Vec3 d = obj.position() - rt_.attached->gameObject().position();
    g.center += d.xy();
  }
  g.half = {std::abs(size.x * s.x) * 0.5f, std::abs(size.y * s.y) * 0.5f};
  g.radius = std::abs(radius) * std::max(std::abs(s.x), std::abs(s.y));
  if (!finite(g.center.x) || !finite(g.center.y) || !finite(g.half.x) || !finite(g.half.y) || !finite(g.radius)) {
    warnOnce("size, radius, offset or scale is not finite; using a tiny shape");
    g.center = {};
    g.half = {kMinExtent, kMinExtent};
    g.radius = kMinExtent;
  }
  g.half.x = std::max(g.half.x, kMinExtent);
  g.half.y = std::max(g.half.y, kMinExtent);
  g.radius = std::max(g.radius, kMinExtent);
  return g;
}

void Collider2D::createFixture(b2Body& body, const Geometry& g) {
  b2PolygonShape box;
  b2CircleShape circle;
  b2FixtureDef fd;
  if (g.shape == Shape::Box) {
    box.SetAsBox(g.half.x, g.half.y, b2Vec2(g.center.x, g.center.y), 0.0f);
    fd.shape = &box;
  } else {
    circle.m_p.Set(g.center.x, g.center.y);
    circle.m_radius = g.radius;
    fd.shape = &circle;
  }
  // No density: a sensor with density would add mass; the body sets its mass itself.
  fd.density = 0.0f;
  fd.isSensor = g.sensor;
  fd.userData.pointer = PhysicsWorld::packHandle(*this);
  if (!isLive()) fd.filter.maskBits = 0;
  rt_.fixture = body.CreateFixture(&fd);
  rt_.built = g;
  rt_.builtFrom = authored();
}

void Collider2D::ensureFixture() {
  if (rt_.fixture || rt_.dead) return;
  GameObject& obj = gameObject();
  if (!obj.activeInHierarchy()) return;
  PhysicsWorld* w = world();
  if (!w) return;
  w->track(*this);
  Rigidbody2D* rb = findRigidbody();
  b2Body* body = nullptr;
  if (rb) {
    rb->ensureBody();
    body = rb->rt_.body;
    if (!body) return;  // the body could not be made (logged there)
  } else {
    const Vec3 p = obj.position();
    if (!finite(p.x) || !finite(p.y)) {
      warnOnce("the object's position is not finite; no shape until it is");
      return;
    }
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(p.x, p.y);
    def.userData.pointer = PhysicsWorld::packHandle(*this);
    rt_.ownBody = w->world_->CreateBody(&def);
    body = rt_.ownBody;
  }
  rt_.attached = rb;
  rt_.hierarchyEpoch = GameObject::hierarchyEpoch();
  if (rb) rb->rt_.colliders.push_back(this);
  createFixture(*body, computeGeometry());
  rt_.syncedVersion = obj.transformVersion();
  if (rb) rb->applyMass();
}

void Collider2D::sync() {
  if (rt_.dead) return;
  if (!rt_.fixture) {
    ensureFixture();
    return;
  }
  if (settled()) return;
  GameObject& obj = gameObject();
  rt_.syncedVersion = obj.transformVersion();
  // Re-parented under (or away from) a body: move to the right one. Only a
  // re-parenting somewhere, or the end of the body, can change which it is.
  const bool bodyGoing = rt_.attached && rt_.attached->rt_.dead;
  if (bodyGoing || rt_.hierarchyEpoch != GameObject::hierarchyEpoch()) {
    rt_.hierarchyEpoch = GameObject::hierarchyEpoch();
    if (findRigidbody() != rt_.attached) {
      detach();
      ensureFixture();
      return;
    }
  }
  if (rt_.ownBody) {
    const Vec3 p = obj.position();
    const b2Vec2 at = rt_.ownBody->GetPosition();
    if (finite(p.x) && finite(p.y) && (at.x != p.x || at.y != p.y)) rt_.ownBody->SetTransform(b2Vec2(p.x, p.y), 0.0f);
  }
  const Geometry g = computeGeometry();
  if (g == rt_.built) return;
  // Rebuilding ends and restarts the shape's contacts within this step, so
  // a pair that still overlaps just stays.
  b2Body* body = rt_.fixture->GetBody();
  body->DestroyFixture(rt_.fixture);
  rt_.fixture = nullptr;
  createFixture(*body, g);
  if (rt_.attached) rt_.attached->applyMass();
}

void Collider2D::detach() {
  if (rt_.fixture && rt_.world) {
    if (rt_.ownBody)
      rt_.world->world_->DestroyBody(rt_.ownBody);  // takes the fixture with it
    else if (rt_.attached && rt_.attached->rt_.body)
      rt_.attached->rt_.body->DestroyFixture(rt_.fixture);
  }
  rt_.fixture = nullptr;
  rt_.ownBody = nullptr;
  if (Rigidbody2D* rb = rt_.attached) {
    rt_.attached = nullptr;
    rb->detachCollider(*this);
    rb->applyMass();
  }
}

void Collider2D::bodyGone() {
  rt_.fixture = nullptr;
  rt_.attached = nullptr;
}

void Collider2D::applyFilter(bool live) {
  if (!rt_.fixture) return;
  b2Filter f = rt_.fixture->GetFilterData();
  const std::uint16_t want = live ? kLiveMask : 0;
  if (f.maskBits == want) return;
  // Box2D 2.4 has no per-shape enable; a shape that matches no category
  // loses its contacts (an end at the next step) and finds them again when
  // the mask comes back (a begin at the first step after).
  f.maskBits = want;
  rt_.fixture->SetFilterData(f);
}

void Collider2D::onEnabled() {
  PhysicsWorld* w = world();
  if (!w) return;
  w->track(*this);
  applyFilter(true);  // without a fixture yet, it is built at the next step
}

// Also runs in a teardown, while isLive() still reads true.
void Collider2D::onDisabled() { applyFilter(false); }

void Collider2D::onDestroyed() {
  rt_.dead = true;
  if (rt_.world) rt_.world->colliderDestroyed(*this);
}

void Collider2D::worldGone() {
  rt_.world = nullptr;
  rt_.fixture = nullptr;
  rt_.ownBody = nullptr;
  rt_.attached = nullptr;
  rt_.tracked = false;
  rt_.dead = true;
}

}  // namespace zibbly
