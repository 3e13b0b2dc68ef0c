#pragma once
#include <memory>

#include "platform/audio/PcmClip.hpp"

namespace zibbly {

/// Pitches as a mixer that plays fixed samples (SDL_mixer in the browser)
/// can have them: made in advance, one copy of a clip per step of a quarter
/// semitone, where a mixer of our own resamples as it plays.
namespace pitchshift {

inline constexpr int kStepsPerSemitone = 4;

/// The step nearest to a rate (1 as recorded, 2 an octave up): 0 for 1.
int stepOf(float pitch);
/// The rate of a step.
double pitchOfStep(int step);
/// `clip` played at `pitch`: its samples resampled (linear interpolation)
/// to last 1 / pitch as long at the same rate and channels.
std::shared_ptr<PcmClip> resampled(const PcmClip& clip, double pitch);

}  // namespace pitchshift
}  // namespace zibbly
