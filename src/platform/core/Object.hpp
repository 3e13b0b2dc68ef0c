#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Handle.hpp"

namespace zibbly {

/// Base of everything a handle can point at: scene objects and components.
/// The handle is not copied with the object: a copy gets its own handle when
/// the scene adopts it.
class Object {
 public:
  Object() = default;
  Object(const Object&) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;

  /// This object's handle; null until the scene has adopted the object.
  HandleId handle() const { return handle_; }

 private:
  friend class HandleTable;
  HandleId handle_{};
};

/// The process-wide table that resolves handles to live objects.
/// Slots are reused with a new generation, like Godot's ObjectDB validator.
class HandleTable {
 public:
  /// Every Ref resolves through this; inline, with no initialisation guard.
  static HandleTable& instance() { return table_; }

  /// Reserves a fresh handle that resolves to nothing until bound.
  HandleId reserve();
  /// Points a reserved handle at `obj` and records the handle in it.
  void bind(HandleId id, Object* obj);
  /// Makes the handle (and every copy of it) read as missing from now on.
  void release(HandleId id);
  /// The live object of the handle, or nullptr when it is missing.
  Object* resolve(HandleId id) const {
    if (id.gen == 0 || id.slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.slot];
    return s.gen == id.gen ? s.obj : nullptr;
  }

 private:
  struct Slot {
    Object* obj = nullptr;
    std::uint32_t gen = 1;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  static HandleTable table_;
};

/// While an object tree is being cloned, handle copies inside the tree are
/// remapped to their copies. `Ref`'s copy constructor consults the active map.
class CloneScope {
 public:
  explicit CloneScope(const std::unordered_map<HandleId, HandleId, HandleIdHash>& map);
  ~CloneScope();
  CloneScope(const CloneScope&) = delete;
  CloneScope& operator=(const CloneScope&) = delete;

  /// The remapped handle when a clone is in progress and `id` is inside the
  /// copied tree; `id` itself otherwise.
  static HandleId remap(HandleId id);

 private:
  const std::unordered_map<HandleId, HandleId, HandleIdHash>* previous_;
};

}  // namespace zibbly
