#pragma once
#include <array>

namespace zibbly {

/// The shared sound-effect player's effects, in the order of its clip list.
enum class SoundEffect { Jump = 0, Flight = 1, PlatformFalls = 2 };

/// Each effect's sound, by resource name, in SoundEffect's order.
inline constexpr std::array<const char*, 3> kSoundEffectClips = {"jump", "flight", "platform_fall"};

}  // namespace zibbly
