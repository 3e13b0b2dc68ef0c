/*
 * Turns the stored control mode into the tilt flag that Player and PlayerSteering each keep,
 * showing the manual buttons for mode 0.
 */
#include "player/ControlMode.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "shared/PrefKeys.hpp"

namespace zibbly {

bool applyControlMode(const PrefStore& prefs, const Ref<GameObject>& manualButtons, bool current) {
  const int mode = prefs.getInt(prefkeys::kControlMode);
  if (mode == 1) return true;
  if (mode == 0) {
    manualButtons->setActive(true);
    return false;
  }
  return current;
}

}  // namespace zibbly
