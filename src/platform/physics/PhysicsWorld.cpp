#include "platform/physics/PhysicsWorld.hpp"

#include <algorithm>

#include <box2d/box2d.h>

#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace zibbly {

namespace {

constexpr bool kHandleFitsUserData = sizeof(std::uintptr_t) >= sizeof(std::uint64_t);

std::uint64_t keyOf(HandleId h) { return (std::uint64_t(h.slot) << 32) | h.gen; }

Collider2D* resolveCollider(HandleId id) { return dynamic_cast<Collider2D*>(HandleTable::instance().resolve(id)); }

}  // namespace

/// Records the begin and end of trigger contacts. It runs inside b2World::Step
/// (and inside DestroyFixture / SetEnabled / SetType), where Box2D forbids any
/// change to the world, so it only notes the pair of handles.
class PhysicsWorld::ContactRecorder : public b2ContactListener {
 public:
  explicit ContactRecorder(PhysicsWorld& world) : world_(world) {}
  void BeginContact(b2Contact* contact) override {
    world_.record(true, contact->GetFixtureA(), contact->GetFixtureB());
  }
  void EndContact(b2Contact* contact) override { world_.record(false, contact->GetFixtureA(), contact->GetFixtureB()); }

 private:
  PhysicsWorld& world_;
};

PhysicsWorld::PhysicsWorld(Vec2 gravity)
    : world_(std::make_unique<b2World>(b2Vec2(gravity.x, gravity.y))),
      recorder_(std::make_unique<ContactRecorder>(*this)) {
  world_->SetContactListener(recorder_.get());
}

PhysicsWorld::~PhysicsWorld() {
  // Normally the scene is gone before the systems; if not, the components
  // must not touch bodies that die with the world.
  for (Rigidbody2D* rb : bodies_) rb->worldGone();
  for (Collider2D* c : colliders_) c->worldGone();
  world_->SetContactListener(nullptr);
  world_.reset();
}

std::uintptr_t PhysicsWorld::packHandle(const Object& owner) {
  if constexpr (kHandleFitsUserData)
    return static_cast<std::uintptr_t>(keyOf(owner.handle()));
  else
    return reinterpret_cast<std::uintptr_t>(&owner);
}

HandleId PhysicsWorld::unpackHandle(std::uintptr_t bits) {
  if constexpr (kHandleFitsUserData) {
    const auto v = static_cast<std::uint64_t>(bits);
    return HandleId{static_cast<std::uint32_t>(v >> 32), static_cast<std::uint32_t>(v & 0xffffffffu)};
  } else {
    return reinterpret_cast<const Object*>(bits)->handle();
  }
}

Vec2 PhysicsWorld::gravity() const {
  const b2Vec2 g = world_->GetGravity();
  return {g.x, g.y};
}

void PhysicsWorld::setGravity(Vec2 g) { world_->SetGravity(b2Vec2(g.x, g.y)); }

std::size_t PhysicsWorld::touchingPairCount() const {
  return static_cast<std::size_t>(
      std::count_if(pairs_.begin(), pairs_.end(), [](const auto& kv) { return kv.second.touching; }));
}

void PhysicsWorld::track(Rigidbody2D& rb) {
  if (rb.rt_.tracked) return;
  rb.rt_.tracked = true;
  bodies_.push_back(&rb);
}

void PhysicsWorld::untrack(Rigidbody2D& rb) {
  if (!rb.rt_.tracked) return;
  rb.rt_.tracked = false;
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &rb), bodies_.end());
}

void PhysicsWorld::track(Collider2D& c) {
  if (c.rt_.tracked) return;
  c.rt_.tracked = true;
  colliders_.push_back(&c);
}

void PhysicsWorld::untrack(Collider2D& c) {
  if (!c.rt_.tracked) return;
  c.rt_.tracked = false;
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
}

void PhysicsWorld::syncTransforms() {
  // Index loops: creating a body can track components that were not yet.
  // Bodies first, so that shapes find the body they belong on.
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody2D& rb = *bodies_[i];
    if (rb.rt_.body)
      rb.pushTransform();
    else
      rb.ensureBody();
  }
  for (std::size_t i = 0; i < colliders_.size(); ++i)
    if (!colliders_[i]->settled()) colliders_[i]->sync();
}

void PhysicsWorld::fixedStep(Engine&, float h) {
  syncTransforms();
  world_->Step(h, kVelocityIterations, kPositionIterations);
  // Box2D finds the pairs that start overlapping during a step only at its
  // end and tests them at the start of the next one. Testing them now, on
  // the positions after this step, reports a contact in the step it happens
  // in, and a collider re-enabled between two steps begins again in the
  // first step after. Only the narrow phase runs (what a zero-length step
  // would do, without its timers and force clearing). The contact manager
  // is ours to drive: the world only hands it out as const.
  const_cast<b2ContactManager&>(world_->GetContactManager()).Collide();
  readBack();
  foldEvents();
}

void PhysicsWorld::readBack() {
  for (std::size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->readBack();
}

void PhysicsWorld::record(bool begin, b2Fixture* a, b2Fixture* b) {
  // Two solid shapes push each other and report nothing.
  if (!a->IsSensor() && !b->IsSensor()) return;
  events_.push_back({begin, unpackHandle(a->GetUserData().pointer), unpackHandle(b->GetUserData().pointer)});
}

void PhysicsWorld::foldEvents() {
  // Events come in the order Box2D produced them; the last one of a pair
  // decides. A pair that ended and began again within one step (a teleport,
  // a body switched to kinematic) simply stays.
  for (const ContactEvent& e : events_) {
    const std::uint64_t ka = keyOf(e.a), kb = keyOf(e.b);
    const PairKey key = ka < kb ? PairKey{ka, kb} : PairKey{kb, ka};
    if (e.begin) {
      Collider2D* a = resolveCollider(e.a);
      Collider2D* b = resolveCollider(e.b);
      if (!a || !b || a->rt_.dead || b->rt_.dead) continue;
      Pair& p = pairs_[key];
      if (!p.a) {
        p.a = Ref<Collider2D>(ka < kb ? a : b);
        p.b = Ref<Collider2D>(ka < kb ? b : a);
      }
      p.touching = true;
    } else if (auto it = pairs_.find(key); it != pairs_.end()) {
      it->second.touching = false;
    }
  }
  events_.clear();
}

void PhysicsWorld::receiversOf(const Collider2D& c, Phase phase, std::vector<Ref<Component>>& out) const {
  out.clear();
  const GameObject& own = c.gameObject();
  // Inactive objects hear nothing, as in every other hook; disabled
  // components on active objects do hear. Those whose class keeps the empty
  // default of the stay hook are left out of the stays.
  auto add = [&](const GameObject& obj) {
    if (!obj.activeInHierarchy()) return;
    for (const auto& comp : obj.components())
      if (comp.get() != &c && !(phase == Phase::Stay && comp->keepsDefaultTriggerStay()))
        out.push_back(Ref<Component>(comp.get()));
  };
  add(own);
  if (const Rigidbody2D* rb = c.rt_.attached)
    if (&rb->gameObject() != &own) add(rb->gameObject());
}

void PhysicsWorld::deliver(Phase phase, Collider2D& side, const Ref<Collider2D>& other) {
  Scene& scene = side.scene();
  // A hook may end in another delivery (a destroyed collider's partners hear
  // at once), so each delivery takes the spare list or makes its own.
  std::vector<Ref<Component>> receivers;
  receivers.swap(spareReceivers_);
  receiversOf(side, phase, receivers);
  for (const Ref<Component>& r : receivers) {
    Component* comp = r.get();
    Collider2D* o = other.get();
    if (!comp || !o) continue;
    switch (phase) {
      case Phase::Begin: scene.invoke(*comp, "trigger begin", [&] { comp->onTriggerBegin(*o); }); break;
      case Phase::Stay: scene.invoke(*comp, "trigger stay", [&] { comp->onTriggerStay(*o); }); break;
      case Phase::End: scene.invoke(*comp, "trigger end", [&] { comp->onTriggerEnd(*o); }); break;
    }
  }
  if (receivers.capacity() > spareReceivers_.capacity()) receivers.swap(spareReceivers_);
}

void PhysicsWorld::deliverContacts(Engine&) {
  struct Delivery {
    Ref<Collider2D> a;
    Ref<Collider2D> b;
    Phase phase;
  };
  // Decide everything first: hooks may destroy, disable or even rebuild the
  // scene, and pairs_ must not change under the loop.
  std::vector<Delivery> todo;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    Pair& p = it->second;
    if (p.touching) {
      todo.push_back({p.a, p.b, p.reported ? Phase::Stay : Phase::Begin});
      p.reported = true;
      ++it;
    } else {
      if (p.reported) todo.push_back({p.a, p.b, Phase::End});
      it = pairs_.erase(it);
    }
  }
  for (const Delivery& d : todo) {
    if (Collider2D* a = d.a.get(); a && d.b) deliver(d.phase, *a, d.b);
    if (Collider2D* b = d.b.get(); b && d.a) deliver(d.phase, *b, d.a);
  }
}

bool PhysicsWorld::survivesTeardown(const GameObject& obj) const {
  if (shutDown_ || obj.destroyPending()) return false;
  if (!unloading_) return true;
  const GameObject* root = &obj;
  while (root->parent()) root = root->parent();
  return root->keepAlive();
}

void PhysicsWorld::colliderDestroyed(Collider2D& c) {
  std::vector<Ref<Collider2D>> partners;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    Pair& p = it->second;
    if (p.a == &c || p.b == &c) {
      if (p.reported) partners.push_back(p.a == &c ? p.b : p.a);
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  const Ref<Collider2D> self(c);
  for (const Ref<Collider2D>& partner : partners) {
    Collider2D* o = partner.get();
    if (!o) continue;
    if (survivesTeardown(o->gameObject())) deliver(Phase::End, *o, self);
    // Only the collider is going (its object stays): the object hears too.
    if (survivesTeardown(c.gameObject())) deliver(Phase::End, c, partner);
  }
}

void PhysicsWorld::sceneUnloading(Engine&) { unloading_ = true; }
void PhysicsWorld::sceneLoaded(Engine&) { unloading_ = false; }
void PhysicsWorld::shutdown(Engine&) { shutDown_ = true; }

GameObject* PhysicsWorld::pick(Engine&, Vec2 point) {
  syncTransforms();
  struct Query : b2QueryCallback {
    b2Vec2 p;
    std::vector<b2Fixture*> hits;
    bool ReportFixture(b2Fixture* f) override {
      if (f->TestPoint(p)) hits.push_back(f);
      return true;
    }
  } query;
  query.p.Set(point.x, point.y);
  constexpr float kSlack = 1e-4f;
  b2AABB box;
  box.lowerBound.Set(point.x - kSlack, point.y - kSlack);
  box.upperBound.Set(point.x + kSlack, point.y + kSlack);
  world_->QueryAABB(&query, box);

  Collider2D* best = nullptr;
  int bestOrder = 0;
  for (b2Fixture* f : query.hits) {
    Collider2D* c = resolveCollider(unpackHandle(f->GetUserData().pointer));
    if (!c || c->rt_.dead || !c->isLive() || c->gameObject().destroyPending()) continue;
    const SpriteRenderer* sr = c->gameObject().getComponent<SpriteRenderer>();
    const int order = sr ? sr->sortingOrder : 0;
    if (!best || order > bestOrder || (order == bestOrder && c->rt_.sequence > best->rt_.sequence)) {
      best = c;
      bestOrder = order;
    }
  }
  return best ? &best->gameObject() : nullptr;
}

}  // namespace zibbly
