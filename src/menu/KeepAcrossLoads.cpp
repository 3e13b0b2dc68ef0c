/*
 * Registers the component's object with its scene as kept alive, at start.
 */
#include "menu/KeepAcrossLoads.hpp"

#include "platform/core/Scene.hpp"

namespace zibbly {

void KeepAcrossLoads::onStart() { scene().keepAlive(gameObject()); }

}  // namespace zibbly
