#include "player/SteeringHints.hpp"

#include "platform/engine/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "shared/PrefKeys.hpp"

namespace zibbly {

void SteeringHints::onStart() {
  PrefStore& prefs = engine().prefs();
  const int sensorMode = prefs.getInt(prefkeys::kSensor);
  if (sensorMode == 1) {
    if (!prefs.has(prefkeys::kSd)) {
      sensor1->setActive(true);
      pic1->setActive(true);
      prefs.setInt(prefkeys::kSd, 0);
    }
    if (prefs.getInt(prefkeys::kSd) == 1) {
      sensor1->setActive(true);
      pic1->setActive(true);
      prefs.setInt(prefkeys::kSd, 0);
    }
  }
  if (sensorMode != 0) return;
  if (!prefs.has(prefkeys::kTd)) {
    lc1->setActive(true);
    rc1->setActive(true);
    prefs.setInt(prefkeys::kTd, 0);
  }
  if (prefs.getInt(prefkeys::kTd) == 1) {
    lc1->setActive(true);
    rc1->setActive(true);
    prefs.setInt(prefkeys::kTd, 0);
  }
}

void SteeringHints::onUpdate() {
  if (fade > -1.0f) {
    fade -= 0.1f * engine().clock().deltaTime();
    lc->alpha = fade;
    rc->alpha = fade;
    sensor->alpha = fade;
    pic->alpha = fade;
  }
}

}  // namespace zibbly
