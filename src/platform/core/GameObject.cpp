/*
 * Keeps a tree of scene objects consistent. Activity and transform versions are stored per object
 * and pushed down to the children on a change, while world position and scale are worked out by
 * walking up the parents on each call. The scene hears of an activity change only after the whole
 * subtree is refreshed.
 */
#include "platform/core/GameObject.hpp"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "platform/core/Scene.hpp"

namespace zibbly {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::refreshHierarchy() {
  const GameObject* p = parent();
  // The parent's cached flag stands for all ancestors, so a parent must be refreshed before its
  // children.
  const bool now = activeSelf_ && (!p || p->activeInHierarchy_);
  activeInHierarchy_ = now;
  for (auto& ch : children_)
    if (GameObject* c = ch.get()) c->refreshHierarchy();
}

void GameObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  const bool was = activeInHierarchy_;
  activeSelf_ = on;
  refreshHierarchy();
  // Under an inactive parent the own flag can flip without changing the result, and the scene is
  // not told.
  if (was != activeInHierarchy_) scene_->activationChanged(*this);
}

Vec3 GameObject::position() const {
  const GameObject* p = parent();
  if (!p) return localPosition_;
  // With a parent at x = 10 and scale 2, local x = 3 gives 10 + 2 * 3 = 16.
  return p->position() + scaled(p->lossyScale(), localPosition_);
}

void GameObject::setPosition(Vec3 world) {
  const GameObject* p = parent();
  if (!p) {
    setLocalPosition(world);
    return;
  }
  const Vec3 s = p->lossyScale();
  const Vec3 d = world - p->position();
  // A zero parent scale cannot be inverted, so that axis gets local 0 instead of infinity or NaN.
  auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  setLocalPosition({div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)});
}

void GameObject::setLocalPosition(Vec3 local) {
  localPosition_ = local;
  markTransformChanged();
}

void GameObject::setLocalScale(Vec3 s) {
  localScale_ = s;
  markTransformChanged();
}

Vec3 GameObject::lossyScale() const {
  Vec3 s = localScale_;
  for (const GameObject* p = parent(); p; p = p->parent()) s = scaled(s, p->localScale_);
  return s;
}

void GameObject::markTransformChanged() {
  // Descendants count the change too, since their world positions depend on this object.
  ++transformVersion_;
  for (auto& ch : children_)
    if (GameObject* c = ch.get()) c->markTransformChanged();
}

void GameObject::setParent(GameObject* newParent) {
  if (newParent == parent()) return;
  // A parent below the object itself would make the hierarchy a loop.
  for (const GameObject* p = newParent; p; p = p->parent())
    if (p == this) {
      scene_->log().error("'{}' cannot be parented under itself or its own child", name_);
      return;
    }
  // Read before relinking, because position() goes through the current parent.
  const Vec3 world = position();
  const bool was = activeInHierarchy();
  if (GameObject* old = parent()) {
    auto& sib = old->children_;
    sib.erase(std::remove_if(sib.begin(), sib.end(), [&](const Ref<GameObject>& r) { return r.get() == this; }),
              sib.end());
  }
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(Ref<GameObject>(*this));
  ++hierarchyEpoch_;
  refreshHierarchy();
  // Only the position is restored; the local scale stays, so the world scale follows the new
  // parent.
  setPosition(world);
  if (was != activeInHierarchy_) scene_->activationChanged(*this);
}

void GameObject::attach(std::unique_ptr<Component> c) { scene_->adopt(*this, std::move(c)); }

}  // namespace zibbly
