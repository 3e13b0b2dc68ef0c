#pragma once
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Vec.hpp"

class b2Body;
class b2Fixture;

namespace zibbly {

class PhysicsWorld;
class Rigidbody2D;

/// A box or circle shape, a trigger by default, on the Rigidbody2D of its
/// object or of its nearest ancestor; with none, on a static body of its own
/// that follows the object (a coin or an enemy moved by game code is tested
/// where the object is at the next step).
///
/// The shape scales with the object's |lossyScale| (the offset follows the
/// signed scale, so a mirrored object has a mirrored offset). The shape is
/// built at the first physics step (or press test) after the object becomes
/// active, so fields set right after addComponent still count; a field
/// changed later rebuilds it at the next step.
///
/// While the component is not live the shape stays in the world but touches
/// nothing: its pairs end on the next step and it cannot be picked. Enabled
/// again while still overlapping, it begins anew on the first step after.
/// When it is destroyed, each partner still touching it receives
/// onTriggerEnd(this collider) at once, during the teardown, while this
/// collider and its object can still be inspected.
///
/// Game code inspects the other side of a contact through gameObject()
/// (its name and tag).
class Collider2D : public Behaviour<Collider2D> {
 public:
  ZIBBLY_COMPONENT(Collider2D)
  /// Pure data for the systems: no repeating hooks.
  unsigned repeatingHooks() const override { return 0; }

  enum class Shape { Box, Circle };

  Shape shape = Shape::Box;
  /// Box width and height in the object's local units.
  Vec2 size{1.0f, 1.0f};
  /// Circle radius, scaled by the larger of |scale.x| and |scale.y|.
  float radius = 0.5f;
  /// Centre of the shape relative to the object, in local units.
  Vec2 offset{};
  /// Triggers report contacts and push nothing; two solid shapes collide
  /// physically and report nothing.
  bool isTrigger = true;

  Collider2D() = default;
  /// Copies the authored fields; the copy gets its own shape.
  Collider2D(const Collider2D&) = default;
  ~Collider2D() override;

  /// The Rigidbody2D this shape belongs to (on its object or the nearest
  /// ancestor), or nullptr when it is static on its own.
  Rigidbody2D* attachedRigidbody() const;
  /// Whether the world point lies inside the shape as of the last sync.
  bool overlapsPoint(Vec2 world) const;

  /// The Box2D fixture, or nullptr before it is built (engine use).
  b2Fixture* fixture() const { return rt_.fixture; }

  void onEnabled() override;
  void onDisabled() override;
  void onDestroyed() override;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody2D;

  // What the fixture was built from, to tell when it must be rebuilt.
  struct Geometry {
    Shape shape = Shape::Box;
    Vec2 center{};
    Vec2 half{};
    float radius = 0.0f;
    bool sensor = true;
    bool operator==(const Geometry& o) const {
      return shape == o.shape && center.x == o.center.x && center.y == o.center.y && half.x == o.half.x &&
             half.y == o.half.y && radius == o.radius && sensor == o.sensor;
    }
  };

  // The authored fields the fixture was built from.
  struct Authored {
    Shape shape = Shape::Box;
    Vec2 size{};
    float radius = 0.0f;
    Vec2 offset{};
    bool isTrigger = true;
    bool operator==(const Authored& o) const {
      return shape == o.shape && size.x == o.size.x && size.y == o.size.y && radius == o.radius &&
             offset.x == o.offset.x && offset.y == o.offset.y && isTrigger == o.isTrigger;
    }
  };
  Authored authored() const { return {shape, size, radius, offset, isTrigger}; }

  // State of the running shape; a copy (a clone) starts without any.
  struct Runtime {
    Runtime();
    Runtime(const Runtime&) : Runtime() {}
    Runtime& operator=(const Runtime&) { return *this; }

    PhysicsWorld* world = nullptr;
    b2Fixture* fixture = nullptr;
    Rigidbody2D* attached = nullptr;  // body owner, or nullptr with an own static body
    b2Body* ownBody = nullptr;        // the static body of a collider without a Rigidbody2D
    Geometry built;
    Authored builtFrom;
    std::uint64_t syncedVersion = 0;
    std::uint64_t hierarchyEpoch = 0;  // GameObject::hierarchyEpoch() when the body was last looked up
    std::uint64_t sequence = 0;        // creation order, to break ties in pick
    bool tracked = false;
    bool dead = false;
    bool warned = false;
  };

  PhysicsWorld* world();
  /// The nearest Rigidbody2D on this object or an ancestor.
  Rigidbody2D* findRigidbody() const;
  /// Builds the fixture if the object is active and a PhysicsWorld exists.
  void ensureFixture();
  /// Called each sync: rebuilds or moves the shape if its object changed.
  void sync();
  /// Built, and neither its object's transform nor its fields changed since:
  /// the common case, which each step tests for every shape.
  bool settled() const {
    return rt_.fixture && rt_.syncedVersion == gameObject().transformVersion() && authored() == rt_.builtFrom;
  }
  /// The shape as the object (and the body it sits on) stands now.
  Geometry computeGeometry();
  void createFixture(b2Body& body, const Geometry& g);
  /// Removes the fixture (and the own static body); it is built again on demand.
  void detach();
  /// The body was destroyed with its fixtures; forget ours.
  void bodyGone();
  void applyFilter(bool live);
  void worldGone();
  void warnOnce(const char* what);

  Runtime rt_;
};

}  // namespace zibbly
