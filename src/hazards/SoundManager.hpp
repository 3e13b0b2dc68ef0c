#pragma once
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Component.hpp"

namespace zibbly {

/// The shared sound-effect player: 0 jump, 1 power-up flight, 2 platform falls.
/// Plays through the audio source on its own object; while that object is
/// inactive (effects switched off in the settings) nothing sounds.
class SoundManager : public Behaviour<SoundManager> {
 public:
  ZIBBLY_COMPONENT(SoundManager)

  std::vector<AudioClip> sfx;

  /// Plays effect `id` once; effects overlap.
  void playSFX(int id);
  /// Silences every effect sounding on this player.
  void stopSFX();
};

}  // namespace zibbly
