#include "platform/input/DeviceMotion.hpp"

namespace zibbly {

SdlInputSource::AccelerometerReader deviceMotionReader() { return {}; }

}  // namespace zibbly
