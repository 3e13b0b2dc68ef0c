#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/PcmClip.hpp"

namespace zibbly {

/// The device side of the audio system. The AudioSystem decides what plays,
/// where and for how long; a backend only makes it audible. It addresses
/// sounds by voice slot (0 .. kVoices - 1, chosen by the system)
/// and clips by id. Every call comes from the main thread.
class AudioBackend {
 public:
  /// Sounds that can play at once (mixer voices).
  static constexpr int kVoices = 32;

  /// The top of a mixer's volume scale: SDL_mixer's and AudioMixer's alike.
  static constexpr int kVolumeSteps = 128;
  /// A volume of 0..1 on that scale: rounded, clamped, NaN silent.
  static int volumeStep(float volume) {
    if (!(volume > 0.0f)) return 0;  // also NaN
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * kVolumeSteps));
  }

  virtual ~AudioBackend() = default;

  /// For logs and tests, e.g. "silent" or "sdl (pulseaudio)".
  virtual std::string name() const = 0;
  /// Opens the device, if the backend has one; called once by the audio
  /// system after the first frame. Until then (and if it fails) the calls
  /// below are kept but nothing is heard.
  virtual void open() {}
  /// Whether the backend plays samples at all. One that needs none (the
  /// silent one) is never given any: the audio system then decodes nothing.
  virtual bool needsSamples() const { return true; }
  /// The decoded samples of `clipId`, given once they are ready (the audio
  /// system decodes them after the first frame, a slice at a time).
  virtual void addClip(std::uint32_t clipId, std::shared_ptr<const PcmClip> samples) = 0;
  /// Starts `clipId` on `voice` from its beginning at `volume` (0..1),
  /// replacing whatever the voice was playing; `loop` repeats it until
  /// stopped. `pitch` is the rate it plays at: 2 an octave higher and half
  /// as long, 1 as recorded. The system starts only clips whose samples it
  /// has given.
  virtual void start(int voice, std::uint32_t clipId, bool loop, float volume, float pitch) = 0;
  /// Changes the volume (0..1) of a playing voice.
  virtual void setVolume(int voice, float volume) = 0;
  virtual void pause(int voice) = 0;
  virtual void resume(int voice) = 0;
  /// Silences a voice; it may be started again.
  virtual void stop(int voice) = 0;
};

}  // namespace zibbly
