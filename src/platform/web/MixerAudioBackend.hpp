#pragma once
#include <map>
#include <memory>
#include <utility>

#include "platform/audio/AudioBackend.hpp"

struct Mix_Chunk;

namespace spdlog {
class logger;
}

namespace zibbly {

/// Plays through SDL_mixer: one mixer channel per voice slot, the volume as
/// the channel's volume, loops as endless repeats. The device opens at
/// construction.
///
/// The mixer takes the samples the audio system decodes (the same Ogg
/// Vorbis decoder as the native build, a slice a frame) rather than files
/// of its own, whose loading would decode a whole sound in one call. It
/// mixes in the sounds' own format, 22050 Hz mono, so their samples serve
/// as they are; SDL converts the mix to the page's audio rate on its way out.
///
/// SDL_mixer plays a chunk at its own rate, so a sound at another pitch
/// plays a copy of its samples resampled to it: made the first time that
/// pitch (to a quarter semitone) is asked for, and kept with the clip.
///
/// Opening tries SDL's default audio driver first. Where that cannot open a
/// device (no sound card: SDL picks ALSA and fails) it falls back to the
/// "dummy" driver, which consumes samples in real time without a device. If
/// even that fails it logs a warning and stays silent: sound never stops the
/// game. Only one mixer backend should exist at a time (the mixer is global).
class MixerAudioBackend : public AudioBackend {
 public:
  explicit MixerAudioBackend(std::shared_ptr<spdlog::logger> log);
  ~MixerAudioBackend() override;
  MixerAudioBackend(const MixerAudioBackend&) = delete;
  MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

  std::string name() const override;
  bool needsSamples() const override { return open_; }
  void addClip(std::uint32_t clipId, std::shared_ptr<const PcmClip> samples) override;
  void start(int voice, std::uint32_t clipId, bool loop, float volume, float pitch) override;
  void setVolume(int voice, float volume) override;
  void pause(int voice) override;
  void resume(int voice) override;
  void stop(int voice) override;

 private:
  bool openDevice();
  bool usable(int voice) const { return open_ && voice >= 0 && voice < kVoices; }

  std::shared_ptr<spdlog::logger> log_;
  bool open_ = false;
  bool ownsSubsystem_ = false;  // we hold one reference on SDL's audio subsystem
  std::string driver_;          // SDL's audio driver in use, for name()
  /// A chunk over samples in the mixer's format, which it keeps alive.
  struct Chunk {
    Mix_Chunk* chunk = nullptr;
    std::shared_ptr<const PcmClip> samples;
  };
  std::map<std::uint32_t, Chunk> chunks_;
  /// Copies of the clips at other pitches, by clip and pitchshift step.
  std::map<std::pair<std::uint32_t, int>, Chunk> pitched_;
  /// The chunk of a clip at a pitch step (made now if it is the first time); null if none.
  Mix_Chunk* chunkAt(std::uint32_t clipId, int step);
  /// A chunk over samples already in the mixer's format; null (logged) if SDL_mixer refuses them.
  Chunk makeChunk(std::shared_ptr<const PcmClip> pcm, const std::string& err);
  int rate_ = 0, channels_ = 0;  // the mixer's format (16-bit samples)
};

}  // namespace zibbly
