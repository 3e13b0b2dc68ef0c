#pragma once

namespace zibbly {

/// The shared sound-effect player's effects, in the order of its clip list.
enum class SoundEffect { Jump = 0, Flight = 1, PlatformFalls = 2 };

}  // namespace zibbly
