#pragma once
#include "platform/core/ScreenFit.hpp"

namespace zibbly {

/// The safe-area insets the device reports for the game's window, in window
/// coordinates: in the browser the page's env(safe-area-inset-top) and
/// env(safe-area-inset-bottom) in CSS pixels (a phone's notch and home bar,
/// see web/shell.html); natively none.
SafeInsets deviceSafeInsets();

}  // namespace zibbly
