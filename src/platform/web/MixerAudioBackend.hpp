#pragma once
#include <map>
#include <memory>

#include "platform/audio/AudioBackend.hpp"

struct Mix_Chunk;

namespace spdlog {
class logger;
}

namespace zibbly {

/// Plays through SDL_mixer (the browser build's sound: SDL2_mixer built
/// WAV-only): one mixer channel per voice slot, the volume as the channel's
/// volume, loops as endless repeats. The device opens at construction.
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
  std::string load(std::uint32_t clipId, std::string_view wav) override;
  void start(int voice, std::uint32_t clipId, bool loop, float volume) override;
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
  std::map<std::uint32_t, Mix_Chunk*> chunks_;
};

}  // namespace zibbly
