/*
 * Asks the scene, once at start, to keep its object.
 */
#include "platform/core/KeepAcrossLoads.hpp"

#include "platform/core/Scene.hpp"

namespace zibbly {

void KeepAcrossLoads::onStart() { scene().keepAlive(gameObject()); }

}  // namespace zibbly
