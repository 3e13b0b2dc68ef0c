/*
 * Asks the scene, once at start, to keep this object alive.
 */
#include "menu/DontDestroy.hpp"

#include "platform/core/Scene.hpp"

namespace zibbly {

void DontDestroy::onStart() { scene().keepAlive(gameObject()); }

}  // namespace zibbly
