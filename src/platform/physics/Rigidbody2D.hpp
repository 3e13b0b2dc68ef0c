#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Vec.hpp"

class b2Body;

namespace zibbly {

class Collider2D;
class PhysicsWorld;

/// A Box2D body that moves its object: dynamic (gravity, impulses), kinematic
/// (moves at its velocity, ignores gravity and impulses, pushes dynamic
/// bodies) or static. The Collider2D components on its object and on its
/// descendants (up to the next Rigidbody2D) are its shapes.
///
/// The body is created lazily, at the first physics step (or press test)
/// after the object first becomes active, so fields set right after
/// addComponent still count. A field changed later takes effect at the next
/// step; the setters take effect at once. Values set through the API before
/// the body exists (velocity, impulses) apply when it is created.
///
/// The body never sleeps (a sleeping body stops reporting contacts), does not
/// rotate and is no bullet. Its shapes have no density: the mass is `mass`,
/// whatever the shapes. It leaves the simulation while the component is not
/// live (its contacts end) and comes back at its object's position.
/// Positions are world units (metres); Box2D caps speeds at 2 units per step.
class Rigidbody2D : public Behaviour<Rigidbody2D> {
 public:
  ZIBBLY_COMPONENT(Rigidbody2D)
  /// Pure data for the systems: no repeating hooks.
  unsigned repeatingHooks() const override { return 0; }

  enum class BodyType { Dynamic, Kinematic, Static };

  BodyType bodyType = BodyType::Dynamic;
  /// Mass in kg; a value that is not positive and finite counts as 1.
  float mass = 1.0f;
  float gravityScale = 1.0f;
  /// Per step, v *= 1 / (1 + h * linearDamping); negative counts as 0.
  float linearDamping = 0.0f;

  Rigidbody2D() = default;
  /// Copies the authored fields; the copy gets its own body.
  Rigidbody2D(const Rigidbody2D&) = default;
  ~Rigidbody2D() override;

  /// The linear velocity (units per second). Always zero for a static body.
  Vec2 velocity() const;
  /// Sets the velocity at once; velocity() reads it back in the same call.
  /// Ignored for static bodies and for values that are not finite.
  void setVelocity(Vec2 v);
  /// Adds j / mass to the velocity at once (dynamic bodies only; kinematic
  /// and static bodies ignore impulses).
  void addImpulse(Vec2 j);
  float getGravityScale() const { return gravityScale; }
  /// Rejects values that are not finite.
  void setGravityScale(float scale);
  bool isKinematic() const { return bodyType == BodyType::Kinematic; }
  /// Switches between kinematic and dynamic, keeping the position and the
  /// velocity. Switching back to dynamic restores `mass`. Contacts of the
  /// body end and begin again within the next step, so touching pairs see
  /// neither (they stay).
  void setKinematic(bool on);
  /// The mass the body uses (`mass`, or 1 when that is not positive and finite).
  float getMass() const;

  /// The Box2D body, or nullptr before it is created (engine use).
  b2Body* body() const { return rt_.body; }

  void onEnabled() override;
  void onDisabled() override;
  void onDestroyed() override;

 private:
  friend class Collider2D;
  friend class PhysicsWorld;

  // State of the running body; a copy (a clone) starts without any.
  struct Runtime {
    Runtime() = default;
    Runtime(const Runtime&) {}
    Runtime& operator=(const Runtime&) { return *this; }

    PhysicsWorld* world = nullptr;
    b2Body* body = nullptr;
    std::vector<Collider2D*> colliders;  // shapes on this body
    Vec2 pendingVelocity{};              // before the body exists
    std::uint64_t syncedVersion = 0;     // object transform version the body matches
    bool tracked = false;
    bool dead = false;  // torn down: never create a body again
    bool warned = false;
  };

  PhysicsWorld* world();
  /// Creates the body if the object is active and a PhysicsWorld exists.
  void ensureBody();
  /// Pushes the object's position into the body if the object moved, and
  /// fields changed since the last step.
  void pushTransform();
  void applyAuthored();
  /// Writes the body's position back to the object after a step.
  void readBack();
  void applyMass();
  float usableDamping() const;
  /// Shapes below this body that sit on another body (or on their own) move here.
  void claimColliders();
  void detachCollider(Collider2D& c);
  void worldGone();
  void warnOnce(const char* what);

  Runtime rt_;
};

}  // namespace zibbly
