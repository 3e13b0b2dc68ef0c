// The menu of the game scene (inside the start panel): difficulties, the
// shop, the settings, the ads controller and the reminder.
#include "platform/core/Engine.hpp"
#include "scene/InGaneScene.hpp"
#include "scene/SceneRefs.hpp"

namespace zibbly {

void buildMenu(Engine& e, SceneRefs& refs) {
  (void)e;
  (void)refs;
}

}  // namespace zibbly
