#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Vec.hpp"

namespace zibbly {

class Scene;

/// A scene object: a name, a tag, an active flag, a 2D transform without
/// rotation (world = parent world + parent scale * local), an optional parent,
/// children and owned components.
///
/// Create objects with Scene::createObject or Scene::instantiate.
class GameObject : public Object {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }

  /// The object's own flag.
  bool activeSelf() const { return activeSelf_; }
  /// Active itself and all its ancestors (kept up to date as flags and parents change).
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activates or deactivates the object. The created/enabled or disabled
  /// hooks of the affected components run inside this call; deactivation
  /// stops the routines of every component below for good.
  void setActive(bool on);

  // ----- Transform -----
  Vec3 position() const;
  void setPosition(Vec3 world);
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 local);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s);
  /// The product of the ancestors' scales and this object's own.
  Vec3 lossyScale() const;
  /// Moves the object by `delta` in world space (the transform has no rotation).
  void translate(Vec3 delta) { setPosition(position() + delta); }
  GameObject* parent() const { return parent_.get(); }
  /// Re-parents the object, keeping its world position. nullptr makes it a root.
  void setParent(GameObject* newParent);
  const std::vector<Ref<GameObject>>& children() const { return children_; }
  /// Counts every change of position or scale of this object, so physics can
  /// push teleports into bodies before a step.
  std::uint64_t transformVersion() const { return transformVersion_; }
  /// Counts every re-parenting of any object, so what depends on the chain
  /// of parents (a shape on an ancestor's body) is looked up again only then.
  static std::uint64_t hierarchyEpoch() { return hierarchyEpoch_; }

  // ----- Components -----
  /// Adds a component. On an active object (outside scene building) its
  /// created and enabled hooks run inside this call.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  /// The first component of type T (or derived), or nullptr.
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
  }
  template <class T>
  T* getComponentInChildren() const {
    if (auto* p = getComponent<T>()) return p;
    for (auto& ch : children_)
      if (auto* o = ch.get())
        if (auto* p = o->getComponentInChildren<T>()) return p;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Scene& scene() const { return *scene_; }
  /// Kept alive across scene loads (root objects only).
  bool keepAlive() const { return keepAlive_; }
  /// Whether destroy() has been called (it stays usable until the end of the batch).
  bool destroyPending() const { return pendingDestroy_; }

 private:
  friend class Scene;
  friend class Component;
  explicit GameObject(Scene& scene, std::string name);
  void attach(std::unique_ptr<Component> c);
  void markTransformChanged();
  /// Recomputes the cached activity of this object and its subtree from the
  /// active flags and the parent links.
  void refreshHierarchy();

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool keepAlive_ = false;
  bool pendingDestroy_ = false;
  bool awakened_ = false;  // created hooks have run for this object
  Vec3 localPosition_{};
  Vec3 localScale_{1.0f, 1.0f, 1.0f};
  Ref<GameObject> parent_;
  std::vector<Ref<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::uint64_t transformVersion_ = 0;
  std::uint64_t creationOrder_ = 0;
  static inline std::uint64_t hierarchyEpoch_ = 0;  // main thread only
};

}  // namespace zibbly
