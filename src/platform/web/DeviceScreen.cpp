// The page's safe-area insets: the shell keeps window.zibblySafeInsets up to
// date from a probe element padded with env(safe-area-inset-*).
#include <emscripten/emscripten.h>

#include "platform/render/DeviceScreen.hpp"

namespace zibbly {

namespace {
// JavaScript bodies: kept away from the C++ formatter, which would split === and !==.
// clang-format off
EM_JS(double, zb_safe_inset, (int bottom), {
  var s = typeof window == 'object' ? window.zibblySafeInsets : null;
  var v = s ? (bottom ? s.bottom : s.top) : 0;
  return typeof v == 'number' && isFinite(v) && v > 0 ? v : 0;
});
// clang-format on
}  // namespace

SafeInsets deviceSafeInsets() { return {static_cast<float>(zb_safe_inset(0)), static_cast<float>(zb_safe_inset(1))}; }

}  // namespace zibbly
