#include "platform/input/DeviceMotion.hpp"

namespace zibbly {

DeviceMotion deviceMotion() { return {}; }

}  // namespace zibbly
