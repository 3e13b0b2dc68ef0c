#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Handle.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Vec.hpp"
#include "platform/engine/EngineSystem.hpp"

class b2Body;
class b2Fixture;
class b2World;

namespace zibbly {

class Collider2D;
class Component;
class Rigidbody2D;

/// The 2D physics of the scene: one Box2D world that Rigidbody2D and
/// Collider2D components put their bodies and shapes in.
///
/// Each fixed step (fixedStep):
///  1. bodies and shapes that are due are created, and every object whose
///     transform changed since the last step (a teleport, a scale change, a
///     static trigger moved by game code) is pushed into its body;
///  2. the world is stepped by h (8 velocity and 3 position iterations);
///  3. dynamic and kinematic bodies write their positions back to their objects;
///  4. the trigger contacts of the step are folded into the set of touching pairs.
/// deliverContacts then calls onTriggerBegin / onTriggerStay / onTriggerEnd.
///
/// Overlap is judged on the positions after the step: a contact that starts
/// during the step begins in that same step, and a change made between two
/// steps (disabling or re-enabling a collider, a teleport, a deactivation)
/// shows up in the contacts of the very next step.
///
/// Only pairs where at least one shape is a trigger report; solid-solid pairs
/// collide physically and report nothing. Box2D tests a pair only when one of
/// its bodies is dynamic, so kinematic-kinematic and kinematic-static pairs
/// report nothing either (a dynamic body with gravity scale 0 counts as dynamic).
///
/// Add it with `engine.addSystem(std::make_unique<PhysicsWorld>())`; the
/// components find it with `engine().system<PhysicsWorld>()`.
class PhysicsWorld : public EngineSystem {
 public:
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;

  explicit PhysicsWorld(Vec2 gravity = {0.0f, -9.81f});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  const char* systemName() const override { return "physics"; }

  /// One physics step of `h` seconds: sync transforms in, step, write back,
  /// record the trigger contacts (nothing is delivered here).
  void fixedStep(Engine& engine, float h) override;
  /// Delivers the begin, stay and end contacts of the last step to every
  /// component (disabled ones too) of each collider's object and of its
  /// body's object when that is another (ancestor) object; each side receives
  /// the other collider. Objects that are not active receive nothing. A
  /// failing hook is logged and the others still run.
  void deliverContacts(Engine& engine) override;
  /// The front-most object with a live collider (triggers included) that
  /// contains `world`: highest SpriteRenderer::sortingOrder on the collider's
  /// object (0 without one), ties to the collider created last. nullptr if none.
  GameObject* pick(Engine& engine, Vec2 world) override;

  void sceneUnloading(Engine& engine) override;
  void sceneLoaded(Engine& engine) override;
  void shutdown(Engine& engine) override;

  Vec2 gravity() const;
  void setGravity(Vec2 g);

  /// Creates the bodies and shapes that are due and pushes moved objects into
  /// their bodies. Every step does this first; pick does it too, so presses at
  /// time scale 0 see objects where they are now.
  void syncTransforms();

  /// Trigger pairs touching after the last step.
  std::size_t touchingPairCount() const;
  /// The Box2D world, for diagnostics and benchmarks.
  /// @warning Never create or destroy bodies in it directly.
  b2World& box2d() { return *world_; }

 private:
  friend class Rigidbody2D;
  friend class Collider2D;
  class ContactRecorder;

  struct ContactEvent {
    bool begin;
    HandleId a;
    HandleId b;
  };
  enum class Phase { Begin, Stay, End };
  struct Pair {
    Ref<Collider2D> a;
    Ref<Collider2D> b;
    bool touching = false;  // after the events folded in so far
    bool reported = false;  // a begin has been delivered (and no end since)
  };
  using PairKey = std::pair<std::uint64_t, std::uint64_t>;

  // Called by the components.
  void track(Rigidbody2D& rb);
  void untrack(Rigidbody2D& rb);
  void track(Collider2D& c);
  void untrack(Collider2D& c);
  /// A collider is being destroyed: its partners get their end now, while the
  /// collider can still be passed to them, and its pairs are forgotten.
  void colliderDestroyed(Collider2D& c);

  void record(bool begin, b2Fixture* a, b2Fixture* b);
  void foldEvents();
  void readBack();
  /// Components that hear about the contacts of `c`: its object's and, when
  /// the body sits on an ancestor, that object's too.
  void receiversOf(const Collider2D& c, Phase phase, std::vector<Ref<Component>>& out) const;
  /// Calls the hook of `phase` with `other` on each receiver of `side`.
  void deliver(Phase phase, Collider2D& side, const Ref<Collider2D>& other);
  bool survivesTeardown(const GameObject& obj) const;
  /// A collider's handle travels in its fixture's user data: the handle
  /// itself where a pointer holds 64 bits; where it holds 32 (WebAssembly),
  /// the owner's address, read back while the fixture lives, which its owner
  /// outlives (each destroys its own fixture or body).
  static std::uintptr_t packHandle(const Object& owner);
  static HandleId unpackHandle(std::uintptr_t bits);

  std::unique_ptr<b2World> world_;
  std::unique_ptr<ContactRecorder> recorder_;
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> colliders_;
  std::vector<ContactEvent> events_;
  std::map<PairKey, Pair> pairs_;
  std::vector<Ref<Component>> spareReceivers_;  // reused by deliver
  bool unloading_ = false;
  bool shutDown_ = false;
};

}  // namespace zibbly
