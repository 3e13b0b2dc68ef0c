// Device-motion events as the tilt's accelerometer. The browser reports
// accelerationIncludingGravity in m/s^2 on the device's axes, +x toward its
// right edge and +g away from the earth at rest: the axes and units SDL's
// sensor API uses, so the reading goes in as it is.
#include <emscripten/html5.h>

#include <cmath>
#include <optional>

#include "platform/input/DeviceMotion.hpp"

namespace zibbly {

namespace {

std::optional<float> latestX;

EM_BOOL onMotion(int, const EmscriptenDeviceMotionEvent* e, void*) {
  if ((e->supportedFields & EMSCRIPTEN_DEVICE_MOTION_EVENT_SUPPORTS_ACCELERATION_INCLUDING_GRAVITY) &&
      std::isfinite(e->accelerationIncludingGravityX))
    latestX = static_cast<float>(e->accelerationIncludingGravityX);
  return EM_FALSE;
}

}  // namespace

SdlInputSource::AccelerometerReader deviceMotionReader() {
  static const bool listening =
      emscripten_set_devicemotion_callback(nullptr, EM_FALSE, onMotion) == EMSCRIPTEN_RESULT_SUCCESS;
  (void)listening;
  // No reading until the first event: a desktop browser never sends one, and
  // the keyboard tilt stays in charge.
  return [] { return latestX; };
}

}  // namespace zibbly
