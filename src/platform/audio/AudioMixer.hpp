#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/audio/PcmClip.hpp"

namespace zibbly {

/// Sums voices into one stereo 16-bit stream: each voice plays a clip from
/// its start at its own volume and pitch, once or looping, and may be
/// paused. A clip of another rate than the output, or at another pitch than
/// its own, is resampled as it plays (linear interpolation), so loading
/// needs no conversion; at equal rates and pitch 1 the samples pass unchanged. Volumes are SDL's 0..128 steps. The
/// voices are added in 32 bits and the sum is clipped once.
///
/// Not thread-safe: the audio device's callback calls mix() with the device
/// locked, and every other call is made with it locked too.
class AudioMixer {
 public:
  static constexpr int kMaxVolume = 128;

  explicit AudioMixer(int voices);

  /// The rate mix() produces, in frames per second (the device's).
  void setOutputRate(int rate);
  int outputRate() const { return outputRate_; }

  /// Keeps `clip` under `clipId`, replacing an earlier one (a voice playing
  /// that keeps its samples until it is started again).
  void addClip(std::uint32_t clipId, std::shared_ptr<const PcmClip> clip);

  /// Starts `clipId` on `voice` from its first sample, replacing what the
  /// voice played; an unknown clip silences the voice (an empty one ends at
  /// the next mix). `volume` is 0..128; `pitch` the rate it plays at (2: an
  /// octave up and half as long), clamped to [1/16, 16].
  void start(int voice, std::uint32_t clipId, bool loop, int volume, float pitch = 1.0f);
  void setVolume(int voice, int volume);
  void pause(int voice);
  void resume(int voice);
  void stop(int voice);

  /// Whether the voice has a sound that has not ended (paused ones count).
  bool playing(int voice) const;
  bool paused(int voice) const;
  int volume(int voice) const;

  /// Writes `frames` stereo frames (left, right) to `out`, advancing every
  /// playing voice; a voice that reaches the end of a clip it does not loop
  /// ends there.
  void mix(std::int16_t* out, int frames);

 private:
  struct Voice {
    std::shared_ptr<const PcmClip> clip;
    std::uint64_t position = 0;  // in the clip's frames, 32.32 fixed point
    float pitch = 1.0f;
    int volume = 0;
    bool loop = false;
    bool paused = false;
    bool active = false;
  };
  Voice* at(int voice);
  const Voice* at(int voice) const;
  void mixVoice(Voice& v, int frames);
  /// Clip frames per output frame, 32.32 fixed point.
  static std::uint64_t stepOf(int clipRate, float pitch, int outputRate);

  std::vector<Voice> voices_;
  std::map<std::uint32_t, std::shared_ptr<const PcmClip>> clips_;
  std::vector<std::int32_t> sum_;  // the frame's stereo sum, before clipping
  int outputRate_ = 44100;
};

}  // namespace zibbly
