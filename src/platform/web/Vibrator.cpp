#include "platform/input/Vibrator.hpp"

#include <emscripten/emscripten.h>

namespace zibbly {

namespace {
// JavaScript bodies: kept away from the C++ formatter, which would split === and !==.
// clang-format off
EM_JS(void, zb_vibrate, (int ms), {
  if (typeof navigator == 'object' && typeof navigator.vibrate == 'function') {
    try { navigator.vibrate(ms); } catch (e) { /* refused: no buzz */ }
  }
});
// clang-format on
}  // namespace

std::function<void(int)> deviceVibrator() {
  return [](int ms) { zb_vibrate(ms); };
}

}  // namespace zibbly
