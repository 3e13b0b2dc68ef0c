/*
 * Enables the animator that animm refers to; nothing here disables it.
 */
#include "player/camanim.hpp"

#include "platform/ui/Animator.hpp"

namespace zibbly {

void camanim::animPly() { animm->setEnabled(true); }

}  // namespace zibbly
