#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/GameObject.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

class Clock;
class Engine;
class Scheduler;

/// The objects of the loaded scene (and the keep-alive ones), their
/// lifecycle, the callback batches and deferred destruction.
///
/// Batches take a snapshot of the live components when they begin, in
/// creation order; a component that becomes live during a batch joins the
/// next one. Destruction is deferred to the end of the batch that asked for it.
class Scene {
 public:
  /// The engine that owns the scene is handed on to components
  /// (Component::engine()) but never looked into here: the scene needs only
  /// the clock (delayed destroys), the scheduler (a component's routines end
  /// with it) and the log (failed hooks).
  Scene(Engine& engine, const Clock& clock, Scheduler& scheduler, std::shared_ptr<spdlog::logger> log);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return engine_; }
  Scheduler& scheduler() const { return scheduler_; }
  spdlog::logger& log() const { return *log_; }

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
  /// All live components of type T (or derived), in creation order. The
  /// components of each type asked for are kept in a list of their own from
  /// the first request on, updated as components come and go.
  template <class T>
  std::vector<T*> liveComponents() const {
    std::vector<T*> out;
    for (Component* c : ofType(typeid(T), &isA<T>))
      if (c && !c->destroyed_ && c->isLive()) {
        if constexpr (std::is_base_of_v<Component, T>)
          out.push_back(static_cast<T*>(c));
        else
          out.push_back(dynamic_cast<T*>(c));
      }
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
  /// Runs the application-pause hooks on the live components.
  void runApplicationPauseBatch(bool paused);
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
  /// The component has just become live: it joins the next start batch
  /// unless it has started already.
  void queueStart(Component& c);
  /// A component that has just started joins the lists of the repeating hooks it has.
  void joinHookLists(Component& c);

  using TypeTest = bool (*)(const Component*);
  template <class T>
  static bool isA(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
  }
  /// Every component (live or not) of the type `test` accepts, in creation order.
  const std::vector<Component*>& ofType(const std::type_info& type, TypeTest test) const;

  Engine& engine_;
  const Clock& clock_;
  Scheduler& scheduler_;
  std::shared_ptr<spdlog::logger> log_;
  bool building_ = false;
  std::uint64_t nextOrder_ = 0;
  std::uint64_t nextSequence_ = 0;
  std::uint64_t hookErrors_ = 0;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> order_;       // every component, creation order; null once gone
  std::vector<Component*> startQueue_;  // became live and not started yet, in no order
  // Per repeating hook (fixed, frame, after-frame, overlay): the started
  // components that have it, creation order. Never-started ones (a pool's
  // inactive clones) are not in them at all.
  std::vector<Component*> hookLists_[4];
  struct TypedList {
    const std::type_info* type;
    TypeTest test;
    std::vector<Component*> items;  // creation order; null once gone
  };
  mutable std::vector<TypedList> typed_;
  std::vector<Component*> scratch_;  // the batches' snapshot, reused
  std::size_t dropped_ = 0;          // null entries in order_ since the last compaction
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
