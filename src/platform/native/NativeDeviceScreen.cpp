#include "platform/render/DeviceScreen.hpp"

namespace zibbly {

// A desktop window has no notch and no home bar.
SafeInsets deviceSafeInsets() { return {}; }

}  // namespace zibbly
