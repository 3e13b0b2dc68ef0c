#pragma once
#include "platform/core/Component.hpp"

namespace zibbly {

class GameObject;

/// Opacity (and press handling) for a whole branch of an interface.
///
/// `alpha` multiplies the opacity of every widget on this object and below.
/// Each group's alpha counts as limited to 0..1 before the groups on the way
/// up are multiplied: a fade that runs on below 0 draws fully transparent
/// (two groups at -0.5 stay invisible, they do not make +0.25), one above 1
/// draws as 1. Only live groups count.
class CanvasGroup : public Behaviour<CanvasGroup> {
 public:
  ZIBBLY_COMPONENT(CanvasGroup)

  float alpha = 1.0f;
  /// False: widgets below do not catch presses (they pass to what is behind).
  bool blocksRaycasts = true;
  /// False: buttons below still catch presses but do not click.
  bool interactable = true;

  /// The combined effect of the live groups on `obj` and its ancestors.
  struct State {
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool interactable = true;
  };
  static State stateOf(const GameObject& obj);
};

}  // namespace zibbly
