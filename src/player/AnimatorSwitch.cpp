/*
 * Turns on the referenced animator when called; nothing here turns it off again.
 */
#include "player/AnimatorSwitch.hpp"

#include "platform/ui/Animator.hpp"

namespace zibbly {

void AnimatorSwitch::animPly() { animator->setEnabled(true); }

}  // namespace zibbly
