/*
 * Maps a playback rate to a whole step on a logarithmic scale and back, and builds a copy of a
 * clip's samples that lasts shorter or longer to match.
 */
#include "platform/audio/PitchShift.hpp"

#include <algorithm>
#include <cmath>

namespace zibbly::pitchshift {

int stepOf(float pitch) {
  if (!(pitch > 0.0f) || !std::isfinite(pitch)) return 0;
  // With 48 steps to the octave, a pitch of 1.5 gives 28.08 and so step 28, which pitchOfStep
  // turns back into about 1.498.
  return static_cast<int>(std::lround(std::log2(static_cast<double>(pitch)) * 12.0 * kStepsPerSemitone));
}

double pitchOfStep(int step) { return std::exp2(static_cast<double>(step) / (12.0 * kStepsPerSemitone)); }

std::shared_ptr<PcmClip> resampled(const PcmClip& clip, double pitch) {
  auto out = std::make_shared<PcmClip>();
  out->rate = clip.rate;
  out->channels = clip.channels;
  const std::size_t frames = clip.frames();
  const auto channels = static_cast<std::size_t>(std::max(clip.channels, 1));
  if (frames == 0 || !(pitch > 0.0)) return out;
  // Keeps the last read position within the clip: 5 frames at pitch 2 give floor(4 / 2) + 1 = 3
  // frames, read at 0, 2 and 4.
  const auto length = static_cast<std::size_t>(std::floor(static_cast<double>(frames - 1) / pitch)) + 1;
  out->samples.resize(length * channels);
  for (std::size_t i = 0; i < length; ++i) {
    const double at = static_cast<double>(i) * pitch;
    const auto frame = std::min(static_cast<std::size_t>(at), frames - 1);
    const std::size_t next = std::min(frame + 1, frames - 1);
    const double frac = at - static_cast<double>(frame);
    for (std::size_t c = 0; c < channels; ++c) {
      const double a = clip.samples[frame * channels + c], b = clip.samples[next * channels + c];
      out->samples[i * channels + c] = static_cast<std::int16_t>(std::lround(a + (b - a) * frac));
    }
  }
  return out;
}

}  // namespace zibbly::pitchshift
