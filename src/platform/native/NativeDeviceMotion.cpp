#include "platform/app/DeviceMotion.hpp"

namespace zibbly {

SdlInputSource::AccelerometerReader deviceMotionReader() { return {}; }

}  // namespace zibbly
