#include "platform/physics/Rigidbody2D.hpp"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>
#include <spdlog/spdlog.h>

#include "platform/core/GameObject.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace zibbly {

namespace {

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

b2BodyType toBox2d(Rigidbody2D::BodyType t) {
  switch (t) {
    case Rigidbody2D::BodyType::Kinematic: return b2_kinematicBody;
    case Rigidbody2D::BodyType::Static: return b2_staticBody;
    case Rigidbody2D::BodyType::Dynamic: break;
  }
  return b2_dynamicBody;
}

}  // namespace

Rigidbody2D::~Rigidbody2D() {
  // No gameObject() here: during the scene's own destruction the object may
  // already be half gone. Only the body and the shapes' links are touched.
  for (Collider2D* c : rt_.colliders) c->bodyGone();
  rt_.colliders.clear();
  if (rt_.world) {
    // Destroying the body ends its contacts; the recorder notes the ends and
    // the partners hear them after the next step.
    if (rt_.body) rt_.world->world_->DestroyBody(rt_.body);
    rt_.world->untrack(*this);
  }
}

void Rigidbody2D::warnOnce(const char* what) {
  if (rt_.warned) return;
  rt_.warned = true;
  engine().log().warn("Rigidbody2D on '{}': {}", gameObject().name(), what);
}

PhysicsWorld* Rigidbody2D::world() {
  if (!rt_.world && !rt_.dead) {
    rt_.world = engine().system<PhysicsWorld>();
    if (!rt_.world) warnOnce("the engine has no PhysicsWorld; the body does not simulate");
  }
  return rt_.world;
}

float Rigidbody2D::getMass() const { return std::isfinite(mass) && mass > 0.0f ? mass : 1.0f; }

Vec2 Rigidbody2D::velocity() const {
  if (bodyType == BodyType::Static) return {};
  if (rt_.body) {
    const b2Vec2 v = rt_.body->GetLinearVelocity();
    return {v.x, v.y};
  }
  return rt_.pendingVelocity;
}

void Rigidbody2D::setVelocity(Vec2 v) {
  if (!finite(v)) {
    warnOnce("ignored a velocity that is not finite");
    return;
  }
  if (bodyType == BodyType::Static) return;
  if (rt_.body)
    rt_.body->SetLinearVelocity(b2Vec2(v.x, v.y));
  else
    rt_.pendingVelocity = v;
}

void Rigidbody2D::addImpulse(Vec2 j) {
  if (!finite(j)) {
    warnOnce("ignored an impulse that is not finite");
    return;
  }
  if (bodyType != BodyType::Dynamic) return;
  if (rt_.body) {
    applyAuthored();                                               // a mass written since the last step counts already
    rt_.body->ApplyLinearImpulseToCenter(b2Vec2(j.x, j.y), true);  // wake, or it is ignored
  } else {
    rt_.pendingVelocity += j / getMass();
  }
}

void Rigidbody2D::setGravityScale(float scale) {
  if (!std::isfinite(scale)) {
    warnOnce("ignored a gravity scale that is not finite");
    return;
  }
  gravityScale = scale;
  if (rt_.body) rt_.body->SetGravityScale(scale);
}

void Rigidbody2D::setKinematic(bool on) {
  if (isKinematic() == on) return;
  bodyType = on ? BodyType::Kinematic : BodyType::Dynamic;
  if (!rt_.body) return;
  // SetType keeps position and velocity; it resets the mass from the
  // (density-free) shapes, so a dynamic body gets its mass back here.
  rt_.body->SetType(toBox2d(bodyType));
  applyMass();
}

void Rigidbody2D::applyMass() {
  if (!rt_.body || rt_.body->GetType() != b2_dynamicBody) return;
  // Box2D recomputes the mass from the shapes on every CreateFixture /
  // DestroyFixture, and our shapes have no density, so this follows each change.
  b2MassData md;
  md.mass = getMass();
  md.center.SetZero();
  md.I = 0.0f;
  rt_.body->SetMassData(&md);
}

void Rigidbody2D::ensureBody() {
  if (rt_.body || rt_.dead) return;
  GameObject& obj = gameObject();
  if (!obj.activeInHierarchy()) return;
  PhysicsWorld* w = world();
  if (!w) return;
  w->track(*this);
  const Vec3 pos = obj.position();
  if (!finite(pos.xy())) {
    warnOnce("the object's position is not finite; no body until it is");
    return;
  }
  b2BodyDef def;
  def.type = toBox2d(bodyType);
  def.position.Set(pos.x, pos.y);
  def.fixedRotation = true;
  def.allowSleep = false;  // a sleeping body reports no contacts
  def.bullet = false;
  def.awake = true;
  def.enabled = isLive();
  if (!std::isfinite(gravityScale)) {
    warnOnce("gravity scale is not finite; using 1");
    gravityScale = 1.0f;
  }
  def.gravityScale = gravityScale;
  def.linearDamping = usableDamping();
  if (bodyType != BodyType::Static) def.linearVelocity.Set(rt_.pendingVelocity.x, rt_.pendingVelocity.y);
  def.userData.pointer = PhysicsWorld::packHandle(*this);
  rt_.body = w->world_->CreateBody(&def);
  rt_.pendingVelocity = {};
  rt_.syncedVersion = obj.transformVersion();
  applyMass();
  claimColliders();
}

void Rigidbody2D::claimColliders() {
  // Shapes built before this body existed sit on their own static body or
  // on a farther ancestor's; move them here. A descendant with its own
  // Rigidbody2D keeps its subtree.
  std::vector<GameObject*> stack{&gameObject()};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o != &gameObject() && o->getComponent<Rigidbody2D>()) continue;
    for (std::size_t i = 0; i < o->components().size(); ++i)
      if (auto* c = dynamic_cast<Collider2D*>(o->components()[i].get()))
        if (c->rt_.fixture && c->rt_.attached != this) {
          c->detach();
          c->ensureFixture();
        }
    for (const auto& ch : o->children())
      if (GameObject* child = ch.get()) stack.push_back(child);
  }
}

void Rigidbody2D::detachCollider(Collider2D& c) {
  rt_.colliders.erase(std::remove(rt_.colliders.begin(), rt_.colliders.end(), &c), rt_.colliders.end());
}

void Rigidbody2D::applyAuthored() {
  b2Body& b = *rt_.body;
  if (b.GetType() != toBox2d(bodyType)) {
    b.SetType(toBox2d(bodyType));
    applyMass();
  }
  if (!std::isfinite(gravityScale)) {
    warnOnce("gravity scale is not finite; using 1");
    gravityScale = 1.0f;
  }
  if (b.GetGravityScale() != gravityScale) b.SetGravityScale(gravityScale);
  const float damping = usableDamping();
  if (b.GetLinearDamping() != damping) b.SetLinearDamping(damping);
  if (b.GetType() == b2_dynamicBody && b.GetMass() != getMass()) applyMass();
}

float Rigidbody2D::usableDamping() const {
  // Box2D asserts on a negative or NaN damping.
  return std::isfinite(linearDamping) && linearDamping > 0.0f ? linearDamping : 0.0f;
}

void Rigidbody2D::pushTransform() {
  if (!rt_.body) return;
  applyAuthored();
  if (!rt_.body->IsEnabled()) return;
  GameObject& obj = gameObject();
  const std::uint64_t version = obj.transformVersion();
  if (version == rt_.syncedVersion) return;
  rt_.syncedVersion = version;
  const Vec3 pos = obj.position();
  if (!finite(pos.xy())) {
    warnOnce("the object's position is not finite; the body stays where it was");
    return;
  }
  const b2Vec2 at = rt_.body->GetPosition();
  // A teleport: the velocity is kept.
  if (at.x != pos.x || at.y != pos.y) rt_.body->SetTransform(b2Vec2(pos.x, pos.y), 0.0f);
}

void Rigidbody2D::readBack() {
  if (!rt_.body || !rt_.body->IsEnabled() || rt_.body->GetType() == b2_staticBody) return;
  GameObject& obj = gameObject();
  const b2Vec2 p = rt_.body->GetPosition();
  const Vec3 cur = obj.position();
  if (p.x != cur.x || p.y != cur.y) obj.setPosition(Vec3(p.x, p.y, cur.z));
  // Our own write is not a teleport: remember it so the next step does not push it back.
  rt_.syncedVersion = obj.transformVersion();
}

void Rigidbody2D::onEnabled() {
  PhysicsWorld* w = world();
  if (!w) return;
  w->track(*this);
  if (!rt_.body) return;  // built at the next step
  rt_.body->SetEnabled(true);
  GameObject& obj = gameObject();
  const Vec3 pos = obj.position();
  if (finite(pos.xy())) rt_.body->SetTransform(b2Vec2(pos.x, pos.y), 0.0f);
  rt_.syncedVersion = obj.transformVersion();
}

void Rigidbody2D::onDisabled() {
  // Leaving the simulation ends the body's contacts (noted by the recorder,
  // delivered to the partners after the next step).
  if (rt_.body) rt_.body->SetEnabled(false);
}

void Rigidbody2D::onDestroyed() { rt_.dead = true; }

void Rigidbody2D::worldGone() {
  rt_.world = nullptr;
  rt_.body = nullptr;
  rt_.colliders.clear();
  rt_.tracked = false;
  rt_.dead = true;
}

}  // namespace zibbly
