/*
 * Gives the native build a default-constructed DeviceMotion, reading no sensor.
 */
#include "platform/app/DeviceMotion.hpp"

namespace zibbly {

DeviceMotion deviceMotion() { return {}; }

}  // namespace zibbly
