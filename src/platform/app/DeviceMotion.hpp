#pragma once
#include <functional>

#include "platform/app/SdlInputSource.hpp"

namespace zibbly {

/// The device's motion sensor as the live input reads it (its options
/// accelerometer and motionState). In the browser build, on a touch screen:
/// the page's device-motion events, read while their values are finite, with
/// the state of the sensor (waiting for the first reading or for the
/// permission the page asks for on the first touch, reporting, or missing or
/// refused: see web/shell.html). On a desktop browser, and natively, none:
/// SdlInputSource then opens SDL's own sensor, or the keys tilt.
struct DeviceMotion {
  SdlInputSource::AccelerometerReader read;
  std::function<TiltSource(bool tiltSteers)> state;
};
DeviceMotion deviceMotion();

}  // namespace zibbly
