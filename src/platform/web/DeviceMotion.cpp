// Device-motion events as the tilt's accelerometer. The browser reports
// accelerationIncludingGravity in m/s^2 on the device's axes, +x toward its
// right edge and +g away from the earth at rest: the axes and units SDL's
// sensor API uses, so the reading goes in as it is.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <optional>

#include "platform/app/DeviceMotion.hpp"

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

// JavaScript bodies: kept away from the C++ formatter, which would split === and !==.
// clang-format off
EM_JS(int, zb_touch_device, (), {
  return typeof window == 'object' && window.matchMedia && window.matchMedia('(pointer: coarse)').matches ? 1 : 0;
});
// clang-format on

SdlInputSource::AccelerometerReader deviceMotionReader() {
  // A desktop browser has no motion sensor to speak of: no reader, so the
  // game knows there is none (its hints speak of the keys).
  if (!zb_touch_device()) return {};
  static const bool listening =
      emscripten_set_devicemotion_callback(nullptr, EM_FALSE, onMotion) == EMSCRIPTEN_RESULT_SUCCESS;
  (void)listening;
  // No reading until the first event: a desktop browser never sends one, and
  // the keyboard tilt stays in charge.
  return [] { return latestX; };
}

}  // namespace zibbly
