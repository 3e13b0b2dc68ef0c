#pragma once
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class PrefStore;

/// Reads the stored control mode for the character's behaviours at the start
/// of a run: "sensor" 1 is tilt steering (true), 0 is button steering (false,
/// and the on-screen buttons are shown); any other value keeps `current` and
/// leaves the buttons as they are.
bool applyControlMode(const PrefStore& prefs, const Ref<GameObject>& manualButtons, bool current);

}  // namespace zibbly
