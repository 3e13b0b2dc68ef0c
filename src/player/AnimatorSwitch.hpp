#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class Animator;

/// Switches an animator on when a scene event asks for it.
class AnimatorSwitch : public Behaviour<AnimatorSwitch> {
 public:
  ZIBBLY_COMPONENT(AnimatorSwitch)

  Ref<Animator> animator;
  void enableAnimator();
};

}  // namespace zibbly
