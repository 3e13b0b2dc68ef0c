/*
 * Returns an empty function natively, so callers must test it before calling.
 */
#include "platform/input/Vibrator.hpp"

namespace zibbly {

std::function<void(int)> deviceVibrator() { return {}; }

}  // namespace zibbly
