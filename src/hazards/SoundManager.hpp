#pragma once
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Component.hpp"
#include "shared/SoundEffect.hpp"

namespace zibbly {

/// The shared sound-effect player: one clip per SoundEffect, in its order.
/// Plays through the audio source on its own object; while that object is
/// inactive (effects switched off in the settings) nothing sounds.
class SoundManager : public Behaviour<SoundManager> {
 public:
  ZIBBLY_COMPONENT(SoundManager)

  std::vector<AudioClip> sfx;

  /// Plays an effect once; effects overlap.
  void playSFX(SoundEffect effect);
  /// Silences every effect sounding on this player.
  void stopSFX();
};

}  // namespace zibbly
