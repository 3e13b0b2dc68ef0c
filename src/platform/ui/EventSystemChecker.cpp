/*
 * Finds a live dispatcher or creates one, and remembers its object so that the search is repeated
 * only after that reference has gone empty.
 */
#include "platform/ui/EventSystemChecker.hpp"

#include <spdlog/spdlog.h>

#include "platform/engine/Engine.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/StandaloneInputModule.hpp"

namespace zibbly {

GameObject& EventSystemChecker::ensureEventSystem() {
  auto live = scene().liveComponents<EventSystem>();
  if (!live.empty()) {
    seen_.object = live.front()->gameObject();
    return live.front()->gameObject();
  }
  GameObject& obj = scene().createObject("EventSystem");
  obj.addComponent<EventSystem>();
  obj.addComponent<StandaloneInputModule>().forceModuleActive = true;
  engine().log().info("no EventSystem in the scene: created one");
  // Stored here too, or the next onUpdate() would search again.
  seen_.object = obj;
  return obj;
}

void EventSystemChecker::onUpdate() {
  if (!seen_.object) ensureEventSystem();
}

}  // namespace zibbly
