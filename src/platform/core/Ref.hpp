#pragma once
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/core/Object.hpp"

namespace zibbly {

/// Thrown when game code dereferences a missing reference. The engine's hook
/// guard catches it, logs the object and component, and the game goes on.
class MissingReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A reference from one engine object to another (a scene object or a
/// component). It is a handle, not a pointer: once the target is destroyed the
/// reference reads as missing (== nullptr, false), and dereferencing it throws.
/// Copying or assigning a Ref while a tree is being cloned points the copy at
/// the matching object of the copied tree.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : id_(target ? target->handle() : HandleId{}) {}
  Ref(T& target) : id_(target.handle()) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : id_(CloneScope::remap(other.id())) {}
  Ref(const Ref& other) : id_(CloneScope::remap(other.id_)) {}
  // Assignment remaps too: a copy constructor may assign its references, and
  // the clone wires the copied tree's parent links by assignment.
  Ref& operator=(const Ref& other) {
    id_ = CloneScope::remap(other.id_);
    return *this;
  }

  /// The target, or nullptr when it is missing.
  T* get() const { return static_cast<T*>(HandleTable::instance().resolve(id_)); }
  /// The target; throws MissingReferenceError when it is missing.
  T& operator*() const { return *checked(); }
  T* operator->() const { return checked(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

  HandleId id() const { return id_; }

 private:
  T* checked() const {
    T* p = get();
    if (!p) throw MissingReferenceError(std::string("missing reference (") + typeid(T).name() + ")");
    return p;
  }
  HandleId id_{};
};

}  // namespace zibbly
