#pragma once
#include "platform/app/SdlInputSource.hpp"

namespace zibbly {

/// The accelerometer the live input reads: in the browser build the page's
/// device-motion events (the permission asked for on the first touch where
/// the browser wants it, see web/shell.html); natively none, so that
/// SdlInputSource opens SDL's own sensor.
SdlInputSource::AccelerometerReader deviceMotionReader();

}  // namespace zibbly
