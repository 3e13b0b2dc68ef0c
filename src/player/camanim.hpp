#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class Animator;

/// Switches an animator on when a scene event asks for it.
class camanim : public Behaviour<camanim> {
 public:
  ZIBBLY_COMPONENT(camanim)

  Ref<Animator> animm;
  void animPly();
};

}  // namespace zibbly
