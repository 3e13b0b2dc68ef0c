/*
 * Turns the referenced animator on; nothing here turns it off again.
 */
#include "player/AnimatorSwitch.hpp"

#include "platform/ui/Animator.hpp"

namespace zibbly {

void AnimatorSwitch::enableAnimator() { animator->setEnabled(true); }

}  // namespace zibbly
