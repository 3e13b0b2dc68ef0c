#pragma once
#include <cstddef>
#include <type_traits>
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/audio/PitchVariation.hpp"
#include "platform/core/Component.hpp"

namespace zibbly {

/// A bank of clips played by index through the AudioSource on the same
/// object: each play is a one-shot, so sounds overlap and none cuts another.
/// What the source is heard at (its volume, its bus) is the source's.
class SoundBank : public Behaviour<SoundBank> {
 public:
  ZIBBLY_COMPONENT(SoundBank)

  std::vector<AudioClip> clips;
  /// How the pitch of each clip varies from one play to the next, in the
  /// clips' order; a clip past the end of the list plays at its own pitch.
  std::vector<PitchVariation> variations;

  /// Plays clips[index] once. Throws std::out_of_range past the end, and
  /// MissingReferenceError when the object has no AudioSource.
  void play(std::size_t index);
  /// The same, indexed by an enumeration laid out in the clips' order.
  template <class Index>
  requires std::is_enum_v<Index>
  void play(Index index) { play(static_cast<std::size_t>(index)); }
  /// Silences every sound of the bank's source, whichever clip it plays.
  void stopAll();
};

}  // namespace zibbly
