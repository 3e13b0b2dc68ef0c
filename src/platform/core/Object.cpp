#include "platform/core/Object.hpp"

namespace zibbly {

namespace {
const std::unordered_map<HandleId, HandleId, HandleIdHash>* gCloneMap = nullptr;
}

// Constant-initialised (empty vectors), so it is ready before any dynamic
// initialiser runs. The browser build's libc++ 14 has no constexpr vector:
// there it is initialised first of all the dynamic initialisers instead.
#if defined(__cpp_lib_constexpr_vector) || !defined(_LIBCPP_VERSION)
constinit HandleTable HandleTable::table_{};
#else
__attribute__((init_priority(101))) HandleTable HandleTable::table_{};
#endif

HandleId HandleTable::reserve() {
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[slot].obj = nullptr;
  return {slot, slots_[slot].gen};
}

void HandleTable::bind(HandleId id, Object* obj) {
  if (id.slot >= slots_.size() || slots_[id.slot].gen != id.gen) return;
  slots_[id.slot].obj = obj;
  if (obj) obj->handle_ = id;
}

void HandleTable::release(HandleId id) {
  if (id.gen == 0 || id.slot >= slots_.size()) return;
  Slot& s = slots_[id.slot];
  if (s.gen != id.gen) return;
  s.obj = nullptr;
  s.gen = s.gen + 1 == 0 ? 1 : s.gen + 1;
  free_.push_back(id.slot);
}

CloneScope::CloneScope(const std::unordered_map<HandleId, HandleId, HandleIdHash>& map) : previous_(gCloneMap) {
  gCloneMap = &map;
}

CloneScope::~CloneScope() { gCloneMap = previous_; }

HandleId CloneScope::remap(HandleId id) {
  if (!gCloneMap || id.isNull()) return id;
  auto it = gCloneMap->find(id);
  return it == gCloneMap->end() ? id : it->second;
}

}  // namespace zibbly
