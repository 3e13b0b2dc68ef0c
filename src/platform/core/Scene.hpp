#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.hpp"

namespace zibbly {

class Engine;

/// The objects of the loaded scene (and the keep-alive ones), their
/// lifecycle, the callback batches and deferred destruction.
///
/// Batches take a snapshot of the live components when they begin, in
/// creation order; a component that becomes live during a batch joins the
/// next one. Destruction is deferred to the end of the batch that asked for it.
class Scene {
 public:
  explicit Scene(Engine& engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return engine_; }

  /// Makes a new, active object (a root unless `parent` is given).
  GameObject& createObject(std::string name, GameObject* parent = nullptr);

  /// Clones `tmpl` with its children and components. References inside the
  /// copied tree point at the copies; references outside are kept. The clone
  /// is named "<name>(Clone)", is as active as the template, and when active
  /// its components' created and enabled hooks run before this returns.
  GameObject& instantiate(const GameObject& tmpl, Vec3 worldPosition);
  /// Clones `tmpl` under `parent`, keeping the template's local position.
  GameObject& instantiate(const GameObject& tmpl, GameObject* parent);
  /// Clones the object of `comp` and returns the matching component.
  template <class T>
  T& instantiate(const T& comp, Vec3 worldPosition) {
    const GameObject& src = comp.gameObject();
    std::size_t index = 0;
    while (src.components()[index].get() != &comp) ++index;
    GameObject& copy = instantiate(src, worldPosition);
    return static_cast<T&>(*copy.components()[index]);
  }

  /// Marks an object (with its subtree) for destruction at the end of the
  /// current batch. It stays usable, and not missing, until then.
  void destroy(GameObject& obj);
  void destroy(Component& comp);
  /// Destroys after `seconds` of scaled game time (at the first routine batch
  /// that reaches it). seconds <= 0 is a normal destroy.
  void destroy(GameObject& obj, double seconds);

  /// Keeps a root object (and its subtree) alive across scene loads.
  void keepAlive(GameObject& obj);

  /// The first object with this exact name, active or not; nullptr if none.
  GameObject* find(const std::string& name) const;
  /// Every object, in creation order (for dumps and tests).
  std::vector<GameObject*> objects() const;
  /// All live components of type T, in creation order.
  template <class T>
  std::vector<T*> liveComponents() const {
    std::vector<T*> out;
    for (Component* c : order_)
      if (c && !c->destroyed_ && c->isLive())
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }

  // ----- Used by the engine loop -----
  enum class Hook { FixedUpdate, Update, LateUpdate, Overlay };
  void runStartBatch();
  void runBatch(Hook hook);
  void flushDestroys();
  void processDelayedDestroys();
  /// Runs quit hooks on the components of active objects.
  void runQuitBatch();
  /// Tears down every object that is not kept alive (or every object).
  void clear(bool includeKeepAlive);
  /// While building, no hooks run; finishBuilding runs created/enabled for
  /// the active objects, then the destroys they asked for.
  void beginBuilding() { building_ = true; }
  void finishBuilding();
  bool building() const { return building_; }

  /// Runs `f` as hook `hookName` of `c`: an exception ends the hook and is
  /// logged with the object and component names.
  template <class F>
  void invoke(Component& c, const char* hookName, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      reportHookError(c, hookName, e.what());
    } catch (...) {
      reportHookError(c, hookName, "unknown exception");
    }
  }
  /// Number of hook failures logged so far (shown in the run report).
  std::uint64_t hookErrors() const { return hookErrors_; }

  // ----- Called by GameObject and Component -----
  void adopt(GameObject& obj, std::unique_ptr<Component> c, HandleId reserved = {});
  void activationChanged(GameObject& root);
  void enabledChanged(Component& c);
  void reportHookError(Component& c, const char* hookName, const char* what);

 private:
  GameObject& newObject(std::string name, HandleId reserved);
  GameObject& cloneTree(const GameObject& tmpl, GameObject* parent, std::optional<Vec3> worldPosition);
  void awaken(GameObject& root);
  void teardown(GameObject& obj);
  void teardownComponent(Component& c);
  void release(GameObject& obj);
  /// Takes a released component out of the batch lists.
  void forget(Component* c);
  void compactLists();

  Engine& engine_;
  bool building_ = false;
  std::uint64_t nextOrder_ = 0;
  std::uint64_t hookErrors_ = 0;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> order_;      // every component, creation order; null once gone
  std::vector<Component*> unstarted_;  // those not started yet, creation order
  std::vector<Component*> repeating_;  // those with repeating hooks, creation order
  std::size_t dropped_ = 0;            // null entries in order_ since the last compaction
  std::vector<Ref<GameObject>> pendingObjects_;
  // Handles, not pointers: a teardown hook may ask to destroy a component of
  // an object that the same flush then releases.
  std::vector<Ref<Component>> pendingComponents_;
  struct Delayed {
    Ref<GameObject> target;
    double due;
  };
  std::vector<Delayed> delayed_;
};

}  // namespace zibbly
