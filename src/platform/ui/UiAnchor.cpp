/*
 * Climbs from the object itself through its parents and returns the first anchor met.
 */
#include "platform/ui/UiAnchor.hpp"

#include "platform/core/GameObject.hpp"

namespace zibbly {

const UiAnchor* UiAnchor::of(const GameObject& obj) {
  for (const GameObject* o = &obj; o; o = o->parent())
    if (const auto* a = o->getComponent<UiAnchor>()) return a;
  return nullptr;
}

}  // namespace zibbly
