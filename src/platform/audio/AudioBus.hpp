#pragma once
#include <cstddef>
#include <cstdint>

namespace zibbly {

/// Where a source's sound is mixed. Every bus has a volume and a mute that
/// the audio system applies on top of each source's own volume, so one
/// setting (the music switch, the effects switch) silences a whole kind of
/// sound without any source knowing about it.
enum class AudioBus : std::uint8_t {
  Music,
  /// Every other sound, and the device's vibrator (AudioSystem::vibrate).
  Effects,
};

inline constexpr std::size_t kAudioBusCount = 2;

}  // namespace zibbly
