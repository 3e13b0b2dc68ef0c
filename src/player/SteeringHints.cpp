/*
 * Decides once, at the start, which pair of hints to show, and marks it as shown in the
 * preferences. Updates then fade all four groups together, whether their hints were shown or not.
 */
#include "player/SteeringHints.hpp"

#include "platform/engine/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "shared/PrefKeys.hpp"

namespace zibbly {

void SteeringHints::onStart() {
  PrefStore& prefs = engine().prefs();
  const int sensorMode = prefs.getInt(prefkeys::kControlMode);
  if (sensorMode == 1) {
    // A missing key counts as due. Writing 0 creates it, so the test for 1 below does not pass as
    // well.
    if (!prefs.has(prefkeys::kTiltHintsDue)) {
      tiltWordsHint->setActive(true);
      tiltPictureHint->setActive(true);
      prefs.setInt(prefkeys::kTiltHintsDue, 0);
    }
    if (prefs.getInt(prefkeys::kTiltHintsDue) == 1) {
      tiltWordsHint->setActive(true);
      tiltPictureHint->setActive(true);
      prefs.setInt(prefkeys::kTiltHintsDue, 0);
    }
  }
  // Modes other than 0 and 1 show no hints.
  if (sensorMode != 0) return;
  if (!prefs.has(prefkeys::kButtonHintsDue)) {
    leftTouchHint->setActive(true);
    rightTouchHint->setActive(true);
    prefs.setInt(prefkeys::kButtonHintsDue, 0);
  }
  if (prefs.getInt(prefkeys::kButtonHintsDue) == 1) {
    leftTouchHint->setActive(true);
    rightTouchHint->setActive(true);
    prefs.setInt(prefkeys::kButtonHintsDue, 0);
  }
}

void SteeringHints::onUpdate() {
  // The value reaches 0 after 10 seconds and keeps falling until it passes -1, after which the
  // groups are left alone.
  if (fade > -1.0f) {
    fade -= 0.1f * engine().clock().deltaTime();
    leftTouchFade->alpha = fade;
    rightTouchFade->alpha = fade;
    tiltWordsFade->alpha = fade;
    tiltPictureFade->alpha = fade;
  }
}

}  // namespace zibbly
