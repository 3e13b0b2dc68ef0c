#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Object.hpp"
#include "platform/core/Routine.hpp"

namespace zibbly {

class Collider2D;
class Engine;
class GameObject;
class Scene;

/// A piece of behaviour or data attached to a scene object.
///
/// The engine calls the hooks below in the order of the frame (see Engine).
/// A component is *live* when it is enabled and its object is active in the
/// hierarchy. Every hook runs inside a guard: an exception thrown from a hook
/// (a missing reference, an index out of range) ends that hook, is logged with
/// the object's and the component's names, and the game goes on.
///
/// Copying a component (cloning its object) copies its fields; the engine's
/// own state (started, created, routines) starts fresh in the copy.
class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  /// The object this component is attached to.
  GameObject& gameObject() const { return *owner_; }
  /// The engine context: clock, random draws, preferences, scene, log, services.
  Engine& engine() const;
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  /// Enables or disables the component; the enabled/disabled hooks run inside this call.
  void setEnabled(bool on);
  /// Enabled and on an object that is active in the hierarchy.
  bool isLive() const;

  /// The class name, for logs and dumps.
  virtual const char* typeName() const = 0;

  /// Which of the repeating hooks (fixed, frame, after-frame, overlay) this
  /// class implements, so the batches can pass over pure data components
  /// such as sprites and shapes. The default says all of them.
  enum HookBits : unsigned { kFixedHook = 1, kFrameHook = 2, kAfterFrameHook = 4, kOverlayHook = 8, kAllHooks = 15 };
  virtual unsigned repeatingHooks() const { return kAllHooks; }
  /// True once the default onTriggerStay has run: the class does not override it.
  bool keepsDefaultTriggerStay() const { return (defaultHooks_ & kTriggerStayDefault) != 0; }
  /// A copy of this component for a cloned object (copy constructor).
  virtual std::unique_ptr<Component> cloneComponent() const = 0;

  // ----- Hooks. Default: do nothing. -----
  // The defaults of the repeating hooks (fixed, frame, after-frame, overlay)
  // also note that they ran, and the batch leaves the component out of that
  // hook from then on: a class pays only for the hooks it overrides. An
  // override has no reason to call these, and must not.

  /// Once, when the object first becomes active in the hierarchy (even if the
  /// component is disabled). May create, clone and destroy objects.
  virtual void onCreated() {}
  /// Each time the component becomes live, right inside the call that made it live.
  virtual void onEnabled() {}
  /// Each time the component stops being live, and before onDestroyed if live.
  virtual void onDisabled() {}
  /// Once per lifetime, at the next start batch after it first becomes live,
  /// before its first fixed, frame or after-frame call.
  virtual void onStart() {}
  /// Each fixed physics step, before the step (fixed time F = 1/60 s).
  virtual void onFixedUpdate() { defaultHooks_ |= kFixedHook; }
  /// Each frame, per-frame batch.
  virtual void onUpdate() { defaultHooks_ |= kFrameHook; }
  /// Each frame, after all per-frame work and routines.
  virtual void onLateUpdate() { defaultHooks_ |= kAfterFrameHook; }
  /// A trigger contact with `other` began (delivered after the physics step,
  /// also to disabled components).
  virtual void onTriggerBegin(Collider2D& /*other*/) {}
  /// Each following step while the contact lasts. The default notes that it
  /// ran, and the physics stops calling it on this component.
  virtual void onTriggerStay(Collider2D& /*other*/) { defaultHooks_ |= kTriggerStayDefault; }
  virtual void onTriggerEnd(Collider2D& /*other*/) {}
  /// The pointer went down on this object's collider this frame (works at time scale 0).
  virtual void onPressed() {}
  /// Immediate-mode overlay drawing, after the scene is drawn; at least once a frame.
  virtual void onOverlay() { defaultHooks_ |= kOverlayHook; }
  /// The application quits (only components of active objects).
  virtual void onQuit() {}
  /// The application goes to the background (`paused` true: another tab or
  /// app is in front, the window is minimised) or comes back (false); live
  /// components only, outside the frame, right when it happens. No frames run
  /// while it is away, so a run that should not go on when the player comes
  /// back pauses here.
  virtual void onApplicationPause(bool /*paused*/) {}
  /// Once, when the component is destroyed, if onCreated ever ran.
  virtual void onDestroyed() {}

  // ----- Timed routines -----

  /// Starts a routine owned by this component. Its body runs synchronously up
  /// to its first wait. Fails (throws) if the object is not active. The
  /// routine stops for good when the object is deactivated or destroyed.
  RoutineHandle startRoutine(Routine routine);
  /// Stops one routine of this component.
  void stopRoutine(RoutineHandle handle);
  /// Stops every routine of this component.
  void stopAllRoutines();

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool wasLive_ = false;    // whether onEnabled ran without a matching onDisabled
  bool destroyed_ = false;  // torn down; no more hooks
  bool pendingDestroy_ = false;
  bool queuedStart_ = false;  // in the scene's list of those to start
  static constexpr unsigned kTriggerStayDefault = 16;
  unsigned defaultHooks_ = 0;   // hooks whose default (empty) body ran: HookBits, kTriggerStayDefault
  std::uint64_t sequence_ = 0;  // creation order in the scene, for the batches
};

/// Gives a component class its name and its copy-based clone.
/// `class Tile : public Behaviour<Tile> { ... };`
template <class Derived, class Base = Component>
class Behaviour : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> cloneComponent() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace zibbly

/// Declares the type name used in logs and dumps: ZIBBLY_COMPONENT(Tile)
#define ZIBBLY_COMPONENT(Name) \
  const char* typeName() const override { return #Name; }
