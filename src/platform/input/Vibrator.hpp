#pragma once
#include <functional>

namespace zibbly {

/// The device's vibrator for AudioSystem::setVibrator: navigator.vibrate() in the
/// browser build, where the browser offers it; natively none (empty).
std::function<void(int milliseconds)> deviceVibrator();

}  // namespace zibbly
