/*
 * Passes a component's requests on to its owner's scene: enable changes go to the scene itself,
 * routines to its scheduler. Only isLive(), setEnabled() and startRoutine() check for a missing
 * owner; the other calls need an attached component.
 */
#include "platform/core/Component.hpp"

#include <stdexcept>

#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Scheduler.hpp"

namespace zibbly {

// Owner, lifecycle flags and sequence keep their defaults, so the copy starts unattached.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Engine& Component::engine() const { return owner_->scene().engine(); }
Scene& Component::scene() const { return owner_->scene(); }

bool Component::isLive() const { return enabled_ && owner_ && owner_->activeInHierarchy_; }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  // Set before the scene is told, so isLive() already gives the new answer there.
  enabled_ = on;
  if (owner_) owner_->scene().enabledChanged(*this);
}

RoutineHandle Component::startRoutine(Routine routine) {
  // The component's own enabled flag is not tested, so a disabled one can still start routines.
  if (!owner_ || !owner_->activeInHierarchy() || destroyed_)
    throw std::logic_error("cannot start a routine: the object '" + (owner_ ? owner_->name() : std::string()) +
                           "' is not active");
  return scene().scheduler().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) { scene().scheduler().stop(handle); }

void Component::stopAllRoutines() { scene().scheduler().stopOwnedBy(handle()); }

}  // namespace zibbly
