/*
 * Drives scene objects from creation to release. Components enter through adopt, which gives them
 * a handle, a sequence number and a place in the ordered lists; awaken, activationChanged and
 * enabledChanged then turn changes of state into hooks, with wasLive_ recording which side of the
 * enabled/disabled pair ran last. A component that becomes live waits in startQueue_, and
 * runStartBatch moves it into the repeating-hook lists that runBatch walks. destroy only marks and
 * queues; flushDestroys later runs the teardown hooks, then releases handles and memory. Lists get
 * null entries rather than being shortened, until compactLists removes them.
 */
#include "platform/core/Scene.hpp"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include <spdlog/spdlog.h>

#include "platform/core/Clock.hpp"
#include "platform/core/Scheduler.hpp"

namespace zibbly {

namespace {
// Pre-order list of `root` and its descendants.
void collect(const GameObject& root, std::vector<const GameObject*>& out) {
  out.push_back(&root);
  // Parents land in the list before their children, which release relies on when it walks the list
  // backwards. A child reference that no longer resolves is skipped.
  for (const auto& ch : root.children())
    if (const GameObject* c = ch.get()) collect(*c, out);
}
}  // namespace

Scene::Scene(Engine& engine, const Clock& clock, Scheduler& scheduler, std::shared_ptr<spdlog::logger> log)
    : engine_(engine), clock_(clock), scheduler_(scheduler), log_(std::move(log)) {}

Scene::~Scene() {
  // Objects still here at shutdown are released without hooks.
  for (auto& o : objects_) {
    // Handles go first, while the objects still exist; the memory itself is freed afterwards, when
    // objects_ is destroyed as a member.
    for (auto& c : o->components_) HandleTable::instance().release(c->handle());
    HandleTable::instance().release(o->handle());
  }
}

// A null `reserved` means a fresh handle. cloneTree passes one it set aside earlier, so references
// remapped to that handle resolve once it is bound here.
GameObject& Scene::newObject(std::string name, HandleId reserved) {
  auto obj = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  const HandleId id = reserved.isNull() ? HandleTable::instance().reserve() : reserved;
  HandleTable::instance().bind(id, obj.get());
  obj->creationOrder_ = nextOrder_++;
  // Taken before the move empties `obj`. It stays valid when objects_ grows, because the vector
  // moves the owning pointers and not the objects.
  GameObject& ref = *obj;
  objects_.push_back(std::move(obj));
  return ref;
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
  GameObject& obj = newObject(std::move(name), {});
  if (parent) {
    obj.parent_ = parent;
    parent->children_.push_back(Ref<GameObject>(obj));
    obj.refreshHierarchy();
  }
  // A fresh object is active; if its parent chain is active it awakens now
  // (it has no components yet, but later addComponent calls see it awake).
  if (!building_ && obj.activeInHierarchy()) obj.awakened_ = true;
  return obj;
}

// Takes ownership of the component and enters it in the scene's lists. The hooks run here only if
// the owner is already awake and active; otherwise they are left to awaken, which finds created_
// still false.
void Scene::adopt(GameObject& obj, std::unique_ptr<Component> c, HandleId reserved) {
  Component& ref = *c;
  ref.owner_ = &obj;
  const HandleId id = reserved.isNull() ? HandleTable::instance().reserve() : reserved;
  HandleTable::instance().bind(id, &ref);
  obj.components_.push_back(std::move(c));
  ref.sequence_ = nextSequence_++;
  order_.push_back(&ref);
  for (TypedList& t : typed_)
    if (t.test(&ref)) t.items.push_back(&ref);
  if (!building_ && obj.awakened_ && obj.activeInHierarchy()) {
    ref.created_ = true;
    invoke(ref, "created", [&] { ref.onCreated(); });
    // Checked afresh because the created hook may have disabled the component or deactivated its
    // object. It may also have toggled the component so that enabledChanged already ran the
    // enabled hook; wasLive_ then prevents a second call.
    if (!ref.destroyed_ && ref.isLive() && !ref.wasLive_) {
      ref.wasLive_ = true;
      queueStart(ref);
      invoke(ref, "enabled", [&] { ref.onEnabled(); });
    }
  }
}

GameObject& Scene::instantiate(const GameObject& tmpl, Vec3 worldPosition) {
  return cloneTree(tmpl, nullptr, worldPosition);
}

GameObject& Scene::instantiate(const GameObject& tmpl, GameObject* parent) {
  return cloneTree(tmpl, parent, std::nullopt);
}

// Works in passes: reserve handles, create the objects, link them, then copy the components.
// Component copies come last so that the copied tree is already linked when cloneComponent runs.
GameObject& Scene::cloneTree(const GameObject& tmpl, GameObject* parent, std::optional<Vec3> worldPosition) {
  std::vector<const GameObject*> src;
  collect(tmpl, src);
  // Handles for every copy are allocated first, so that references between
  // the copied components can be remapped while they are copied.
  std::unordered_map<HandleId, HandleId, HandleIdHash> map;
  for (const GameObject* o : src) {
    // The map leads from an original's handle to its copy's handle. For a template P with child C
    // it holds P to P' and C to C', so a copied reference to C becomes C', while a handle that is
    // not in the map has no copy to point at.
    map[o->handle()] = HandleTable::instance().reserve();
    for (auto& c : o->components_)
      if (!c->destroyed_) map[c->handle()] = HandleTable::instance().reserve();
  }
  const bool wasBuilding = building_;
  building_ = true;  // no hooks until the whole tree exists
  std::vector<GameObject*> copies;
  {
    // The remapping applies to Ref copies made inside this block: the parent and children links
    // below and the references that cloneComponent copies.
    CloneScope scope(map);
    for (std::size_t i = 0; i < src.size(); ++i) {
      const GameObject& o = *src[i];
      GameObject& n = newObject(i == 0 ? o.name_ + "(Clone)" : o.name_, map[o.handle()]);
      n.tag_ = o.tag_;
      n.activeSelf_ = o.activeSelf_;
      n.localPosition_ = o.localPosition_;
      n.localScale_ = o.localScale_;
      copies.push_back(&n);
    }
    for (std::size_t i = 0; i < src.size(); ++i) {
      // The root is left out, or the clone would take over the template's parent. Its own parent
      // is set further down.
      if (i > 0) copies[i]->parent_ = src[i]->parent_;  // remapped by the scope
      copies[i]->children_ = src[i]->children_;
    }
    for (std::size_t i = 0; i < src.size(); ++i)
      for (auto& c : src[i]->components_) {
        if (c->destroyed_) continue;
        // Adopting in source order gives the copies rising sequence numbers in the same tree
        // order, so their batched hooks run in the template's order.
        adopt(*copies[i], c->cloneComponent(), map[c->handle()]);
      }
  }
  // Restores the earlier value instead of setting false: a clone made during a scene build must
  // stay silent until finishBuilding awakens it.
  building_ = wasBuilding;
  GameObject& root = *copies.front();
  if (parent) {
    root.parent_ = parent;
    parent->children_.push_back(Ref<GameObject>(root));
  } else if (worldPosition) {
    root.localPosition_ = *worldPosition;
  } else {
    // With neither a parent nor a position given, the clone is a root, so the template's
    // position() is written straight into its local position.
    root.localPosition_ = tmpl.position();
  }
  root.refreshHierarchy();
  if (!building_ && root.activeInHierarchy()) awaken(root);
  return root;
}

// Marks the whole subtree but queues just its top, since teardown and release walk down from
// there. The marks make find and awaken pass over these objects, and make a repeated request
// return early.
void Scene::destroy(GameObject& obj) {
  if (obj.pendingDestroy_) return;
  std::vector<const GameObject*> all;
  collect(obj, all);
  for (const GameObject* o : all) const_cast<GameObject*>(o)->pendingDestroy_ = true;
  pendingObjects_.push_back(Ref<GameObject>(obj));
}

void Scene::destroy(Component& comp) {
  if (comp.pendingDestroy_ || comp.destroyed_) return;
  comp.pendingDestroy_ = true;
  pendingComponents_.push_back(Ref<Component>(comp));
}

void Scene::destroy(GameObject& obj, double seconds) {
  if (seconds <= 0.0) {
    destroy(obj);
    return;
  }
  // The due time is absolute: at game time 10 with seconds = 2.5 the entry is due at 12.5.
  // processDelayedDestroys compares it with the same clock.
  delayed_.push_back({Ref<GameObject>(obj), clock_.timeExact() + seconds});
}

// The flag goes on the topmost ancestor because clear examines roots alone; a flag on a child
// would have no effect there.
void Scene::keepAlive(GameObject& obj) {
  GameObject* root = &obj;
  while (root->parent()) root = root->parent();
  root->keepAlive_ = true;
}

GameObject* Scene::find(const std::string& name) const {
  for (auto& o : objects_)
    if (o->name_ == name && !o->pendingDestroy_) return o.get();
  return nullptr;
}

std::vector<GameObject*> Scene::objects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (auto& o : objects_) out.push_back(o.get());
  return out;
}

// Serves both first activation and reactivation: created_ limits the created hook to one call, and
// wasLive_ keeps the enabled hook from repeating while the component stays live. The stack holds
// references, so an object released meanwhile reads as null and is skipped.
void Scene::awaken(GameObject& root) {
  // Pre-order over the subtree; per object, each component's created hook
  // comes right before its enabled hook.
  std::vector<Ref<GameObject>> stack{Ref<GameObject>(root)};
  while (!stack.empty()) {
    GameObject* o = stack.back().get();
    stack.pop_back();
    if (!o || o->pendingDestroy_) continue;
    // Pushed in reverse because the stack pops from its end: children A, B go in as B, A and are
    // visited as A, then B.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    if (!o->activeInHierarchy()) continue;
    o->awakened_ = true;
    // Index loop: a hook may add components to this object.
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      // Refers to the component itself, not to its slot in the vector, so it stays valid when a
      // hook adds a component and the vector reallocates.
      Component& c = *o->components_[i];
      if (c.destroyed_) continue;
      if (!c.created_) {
        c.created_ = true;
        invoke(c, "created", [&] { c.onCreated(); });
        // The hook deactivated this object, so its remaining components wait; the next activation
        // comes back here and picks up those whose flags are still unset.
        if (!o->activeInHierarchy()) break;
      }
      if (!c.destroyed_ && c.isLive() && !c.wasLive_) {
        c.wasLive_ = true;
        queueStart(c);
        invoke(c, "enabled", [&] { c.onEnabled(); });
        if (!o->activeInHierarchy()) break;
      }
    }
  }
}

// Expects the new active state to be in place already, since it reads activeInHierarchy to choose
// between awakening the subtree and disabling it.
void Scene::activationChanged(GameObject& root) {
  if (building_) return;
  if (root.activeInHierarchy()) {
    awaken(root);
    return;
  }
  // Listed before the first hook runs, so hooks that alter the tree do not disturb the walk. A
  // destroy they request is only queued, which keeps these pointers valid.
  std::vector<const GameObject*> all;
  collect(root, all);
  for (const GameObject* co : all) {
    GameObject* o = const_cast<GameObject*>(co);
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.destroyed_) continue;
      // Deactivation stops routines for good, whether or not the component was enabled.
      scheduler_.stopOwnedBy(c.handle());
      if (c.wasLive_) {
        c.wasLive_ = false;
        invoke(c, "disabled", [&] { c.onDisabled(); });
      }
    }
  }
}

// Compares the enabled flag with wasLive_, so setting the same value twice runs no hook. For an
// object that is inactive or not yet awake nothing happens now; awaken reads the flag later.
void Scene::enabledChanged(Component& c) {
  if (building_ || c.destroyed_) return;
  GameObject& o = c.gameObject();
  if (!o.awakened_ || !o.activeInHierarchy()) return;
  if (c.enabled_ && !c.wasLive_) {
    c.wasLive_ = true;
    queueStart(c);
    invoke(c, "enabled", [&] { c.onEnabled(); });
  } else if (!c.enabled_ && c.wasLive_) {
    c.wasLive_ = false;
    invoke(c, "disabled", [&] { c.onDisabled(); });
  }
}

void Scene::reportHookError(Component& c, const char* hookName, const char* what) {
  ++hookErrors_;
  const std::string objName = c.owner_ ? c.owner_->name() : std::string("?");
  log_->error("{} hook of {} on '{}' failed: {}", hookName, c.typeName(), objName, what);
}

// started_ limits the start hook to one run in a component's life, and queuedStart_ prevents a
// second queue entry when the component is switched off and on again before the next start batch.
void Scene::queueStart(Component& c) {
  if (c.started_ || c.queuedStart_) return;
  c.queuedStart_ = true;
  startQueue_.push_back(&c);
}

void Scene::joinHookLists(Component& c) {
  // Bit i stands for hookLists_[i], in the order runBatch uses: fixed, frame, after-frame,
  // overlay. A value of 0b1010 joins lists 1 and 3.
  const unsigned hooks = c.repeatingHooks();
  for (unsigned i = 0; i < 4; ++i) {
    if (!(hooks & (1u << i))) continue;
    auto& list = hookLists_[i];
    // After the last one created before it; components mostly start in
    // creation order, so the search from the end is short.
    auto at = list.end();
    while (at != list.begin() && (!*(at - 1) || (*(at - 1))->sequence_ > c.sequence_)) --at;
    // With sequences 2, 5, 9 in the list and 7 to insert, the search passes 9, stops after 5 and
    // gives 2, 5, 7, 9. Null entries are stepped over.
    list.insert(at, &c);
  }
}

void Scene::runStartBatch() {
  if (startQueue_.empty()) return;
  // The snapshot: those queued and still live, in creation order. One that
  // is not live any more is queued again when it next becomes live.
  std::vector<Component*> snap;
  // Borrows the buffer kept from the previous batch to avoid allocating. A batch started from
  // within a hook would find scratch_ empty and fill a separate vector.
  snap.swap(scratch_);
  snap.clear();
  for (Component* c : startQueue_) {
    if (!c) continue;
    c->queuedStart_ = false;
    if (!c->destroyed_ && !c->started_ && c->isLive()) snap.push_back(c);
  }
  startQueue_.clear();
  std::sort(snap.begin(), snap.end(),
            [](const Component* a, const Component* b) { return a->sequence_ < b->sequence_; });
  for (Component* c : snap) {
    // An earlier start hook in this batch may have disabled this one. Its queuedStart_ is already
    // cleared, so queueStart accepts it when it becomes live again.
    if (c->destroyed_ || c->started_ || !c->isLive()) continue;
    // Set together with joining the lists, because forget looks in the hook lists only for started
    // components. Both precede the hook, so a component whose start hook throws still receives its
    // repeating hooks.
    c->started_ = true;
    joinHookLists(*c);
    invoke(*c, "start", [&] { c->onStart(); });
  }
  snap.clear();
  scratch_.swap(snap);
}

void Scene::runBatch(Hook hook) {
  std::size_t index = 0;
  switch (hook) {
    case Hook::FixedUpdate: index = 0; break;
    case Hook::Update: index = 1; break;
    case Hook::LateUpdate: index = 2; break;
    case Hook::Overlay: index = 3; break;
  }
  const unsigned bit = 1u << index;
  std::vector<Component*> snap;
  snap.swap(scratch_);
  snap.clear();
  // Bound by reference so that the entry itself can be set to null. The list keeps its length
  // here, and compactLists removes the gap later.
  for (Component*& c : hookLists_[index]) {
    if (!c) continue;
    if (c->defaultHooks_ & bit) {
      c = nullptr;  // its class does not override this hook: never called again
      continue;
    }
    if (!c->destroyed_ && c->enabled_ && c->owner_->activeInHierarchy_) snap.push_back(c);
  }
  for (Component* c : snap) {
    // Tested again because a hook that ran earlier in this batch may have disabled the component
    // or deactivated its object.
    if (c->destroyed_ || !c->isLive()) continue;
    switch (hook) {
      case Hook::FixedUpdate: invoke(*c, "fixed", [&] { c->onFixedUpdate(); }); break;
      case Hook::Update: invoke(*c, "frame", [&] { c->onUpdate(); }); break;
      case Hook::LateUpdate: invoke(*c, "after-frame", [&] { c->onLateUpdate(); }); break;
      case Hook::Overlay: invoke(*c, "overlay", [&] { c->onOverlay(); }); break;
    }
  }
  snap.clear();
  scratch_.swap(snap);
}

// An active object is enough here, so disabled components get the quit hook too. The copy is
// needed because a hook may add components and so reallocate order_.
void Scene::runQuitBatch() {
  std::vector<Component*> snap;
  for (Component* c : order_)
    if (c && !c->destroyed_ && c->gameObject().activeInHierarchy()) snap.push_back(c);
  for (Component* c : snap)
    if (!c->destroyed_) invoke(*c, "quit", [&] { c->onQuit(); });
}

void Scene::runApplicationPauseBatch(bool paused) {
  std::vector<Component*> snap;
  for (Component* c : order_)
    if (c && !c->destroyed_ && c->isLive()) snap.push_back(c);
  for (Component* c : snap)
    if (!c->destroyed_) invoke(*c, "application pause", [&] { c->onApplicationPause(paused); });
  // This batch carries out its own destroy requests; runBatch and runStartBatch leave that to a
  // separate flushDestroys call.
  flushDestroys();
}

// The order is fixed: routines stop, then disabled, then destroyed. A component whose created hook
// never ran gets no destroyed hook, and destroyed_ makes a second teardown do nothing, as when a
// child and its parent are both queued.
void Scene::teardownComponent(Component& c) {
  if (c.destroyed_) return;
  scheduler_.stopOwnedBy(c.handle());
  if (c.wasLive_) {
    c.wasLive_ = false;
    invoke(c, "disabled", [&] { c.onDisabled(); });
  }
  if (c.created_) invoke(c, "destroyed", [&] { c.onDestroyed(); });
  c.destroyed_ = true;
}

// Runs the ending hooks but frees nothing. Callers tear down a whole group before releasing it, so
// references between its members still resolve during the hooks.
void Scene::teardown(GameObject& obj) {
  std::vector<const GameObject*> all;
  collect(obj, all);
  for (const GameObject* o : all)
    for (auto& c : o->components_) teardownComponent(*c);
}

void Scene::release(GameObject& obj) {
  std::vector<const GameObject*> all;
  collect(obj, all);
  // Must come before the handles are released: the match goes through r.get(), which would give
  // null for a released object and leave a dead entry among the siblings.
  if (GameObject* p = obj.parent()) {
    auto& sib = p->children_;
    sib.erase(std::remove_if(sib.begin(), sib.end(), [&](const Ref<GameObject>& r) { return r.get() == &obj; }),
              sib.end());
  }
  for (const GameObject* o : all) {
    for (auto& c : o->components_) {
      // Done while the component still exists, since forget reads its flags and runs type tests on
      // it.
      forget(c.get());
      HandleTable::instance().release(c->handle());
    }
    HandleTable::instance().release(o->handle());
  }
  // Delete children before parents; unique_ptrs own the objects.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    auto pos = std::find_if(objects_.begin(), objects_.end(),
                            [&](const std::unique_ptr<GameObject>& u) { return u.get() == *it; });
    if (pos != objects_.end()) objects_.erase(pos);
  }
}

void Scene::flushDestroys() {
  // Loops because teardown hooks may request more destroys. Those land in the freshly emptied
  // lists and are handled in the next round.
  while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
    auto comps = std::move(pendingComponents_);
    pendingComponents_.clear();
    for (auto& r : comps) {
      Component* c = r.get();
      if (!c || c->destroyed_) continue;
      teardownComponent(*c);
      // Fetched before the erase below deletes the component, after which `c` must not be used.
      GameObject& o = c->gameObject();
      forget(c);
      HandleTable::instance().release(c->handle());
      auto& list = o.components_;
      list.erase(
          std::remove_if(list.begin(), list.end(), [&](const std::unique_ptr<Component>& u) { return u.get() == c; }),
          list.end());
    }
    auto objs = std::move(pendingObjects_);
    pendingObjects_.clear();
    for (auto& r : objs)
      if (GameObject* o = r.get()) teardown(*o);
    for (auto& r : objs)
      if (GameObject* o = r.get()) release(*o);
  }
  // Compact the batch lists once a quarter of them is gone, so batches stay cheap.
  if (dropped_ * 4 > order_.size()) compactLists();
}

// Writes null instead of erasing, so the other entries keep their places and their creation order
// without being shifted for each removal.
void Scene::forget(Component* c) {
  auto drop = [c](std::vector<Component*>& list) {
    auto it = std::find(list.begin(), list.end(), c);
    if (it != list.end()) *it = nullptr;
  };
  drop(order_);
  if (c->queuedStart_) drop(startQueue_);
  if (c->started_) {
    const unsigned hooks = c->repeatingHooks();
    for (unsigned i = 0; i < 4; ++i)
      if (hooks & (1u << i)) drop(hookLists_[i]);
  }
  for (TypedList& t : typed_)
    if (t.test(c)) drop(t.items);
  ++dropped_;
}

void Scene::compactLists() {
  std::erase(order_, nullptr);
  std::erase(startQueue_, nullptr);
  for (auto& list : hookLists_) std::erase(list, nullptr);
  for (TypedList& t : typed_) std::erase(t.items, nullptr);
  dropped_ = 0;
}

// The first request for a type scans order_; from then on adopt and forget keep its list current.
// Use the returned reference at once: a first request for another type may reallocate typed_ and
// move the lists.
const std::vector<Component*>& Scene::ofType(const std::type_info& type, TypeTest test) const {
  for (const TypedList& t : typed_)
    if (*t.type == type) return t.items;
  TypedList list{&type, test, {}};
  for (Component* c : order_)
    if (c && test(c)) list.items.push_back(c);
  typed_.push_back(std::move(list));
  return typed_.back().items;
}

// Turns entries that have come due into ordinary destroy requests, so the hooks and the release
// wait for flushDestroys. kEpsilon lets a time that falls short by a rounding error count as
// reached. Entries whose target is gone are dropped.
void Scene::processDelayedDestroys() {
  const double now = clock_.timeExact();
  std::vector<Delayed> keep;
  for (auto& d : delayed_) {
    GameObject* o = d.target.get();
    if (!o) continue;
    if (now + Clock::kEpsilon >= d.due)
      destroy(*o);
    else
      keep.push_back(d);
  }
  delayed_ = std::move(keep);
}

void Scene::clear(bool includeKeepAlive) {
  // Collected up front as references, because teardown hooks may create objects and so change
  // objects_ during the walk.
  std::vector<Ref<GameObject>> roots;
  for (auto& o : objects_)
    if (!o->parent() && (includeKeepAlive || !o->keepAlive_)) roots.push_back(Ref<GameObject>(*o));
  for (auto& r : roots)
    if (GameObject* o = r.get()) teardown(*o);
  for (auto& r : roots)
    if (GameObject* o = r.get()) release(*o);
  // Teardown hooks may have asked to destroy survivors (keep-alive objects):
  // carry that out rather than drop it. Requests for released objects resolve
  // to nothing and are skipped.
  flushDestroys();
  // What remains belongs to surviving objects, whose delayed destroys keep their due times.
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const Delayed& d) { return !d.target; }),
                 delayed_.end());
  compactLists();
}

void Scene::finishBuilding() {
  // Cleared first, so that objects and components created by the hooks below awaken at once
  // instead of being treated as part of the build.
  building_ = false;
  // Keep-alive roots are included: the builder may have added components or
  // children to them. awaken only calls what has not run yet, so what was
  // already there gets no hooks.
  std::vector<Ref<GameObject>> roots;
  for (auto& o : objects_)
    if (!o->parent()) roots.push_back(Ref<GameObject>(*o));
  for (auto& r : roots)
    if (GameObject* o = r.get()) awaken(*o);
  flushDestroys();
}

}  // namespace zibbly
