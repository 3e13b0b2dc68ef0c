/*
 * Walks from an object up to its root and folds each live group into one State, starting from
 * opaque and fully responsive.
 */
#include "platform/ui/CanvasGroup.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"

namespace zibbly {

CanvasGroup::State CanvasGroup::stateOf(const GameObject& obj) {
  State s;
  for (const GameObject* o = &obj; o; o = o->parent())
    for (const auto& c : o->components()) {
      auto* g = dynamic_cast<const CanvasGroup*>(c.get());
      if (!g || !g->isLive()) continue;
      // NaN would pass through clamp unchanged, so it is mapped to 0 first.
      const float a = std::isnan(g->alpha) ? 0.0f : std::clamp(g->alpha, 0.0f, 1.0f);
      s.alpha *= a;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
      s.interactable = s.interactable && g->interactable;
    }
  return s;
}

}  // namespace zibbly
