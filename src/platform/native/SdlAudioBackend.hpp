#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL_audio.h>

#include "platform/audio/AudioBackend.hpp"
#include "platform/audio/AudioMixer.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

/// Plays through one SDL audio device (44.1 kHz, 16-bit stereo, or the
/// device's own rate) with a mixer of our own: one voice per slot, clips
/// kept at their files' rate and resampled as they play.
///
/// The device opens on open(), which the audio system calls once the first
/// frame is on screen, so a slow device never delays the first picture;
/// sounds started before then play from their start when it opens. Where SDL's default driver opens no device (no sound
/// card) the backend stays silent rather than restarting SDL's audio on another driver: the audio system keeps every
/// sound's state, so the game plays on the same. Only one should exist at a time.
class SdlAudioBackend : public AudioBackend {
 public:
  explicit SdlAudioBackend(std::shared_ptr<spdlog::logger> log);
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  /// Whether a device is open.
  bool isOpen() const { return device_ != 0; }
  /// SDL's audio driver of the open device ("pulseaudio", "dummy"), or "".
  const std::string& driver() const { return driver_; }
  /// The device's rate, frames per second (0 while closed).
  int rate() const { return isOpen() ? mixer_.outputRate() : 0; }

  // Voice state as the mixer holds it (with the device locked).
  bool playing(int voice) const;
  bool paused(int voice) const;
  /// 0..AudioMixer::kMaxVolume.
  int volume(int voice) const;

  std::string name() const override;
  void open() override;
  /// Until the device has been tried; afterwards only if it opened.
  bool needsSamples() const override;
  void addClip(std::uint32_t clipId, std::shared_ptr<const PcmClip> samples) override;
  void start(int voice, std::uint32_t clipId, bool loop, float volume, float pitch) override;
  void setVolume(int voice, float volume) override;
  void pause(int voice) override;
  void resume(int voice) override;
  void stop(int voice) override;

 private:
  /// Holds the device's lock for a scope (nothing while it is closed).
  class Lock {
   public:
    explicit Lock(SDL_AudioDeviceID device) : device_(device) {
      if (device_) SDL_LockAudioDevice(device_);
    }
    ~Lock() {
      if (device_) SDL_UnlockAudioDevice(device_);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    SDL_AudioDeviceID device_;
  };
  static void SDLCALL fill(void* self, Uint8* stream, int bytes);
  void openDevice();

  std::shared_ptr<spdlog::logger> log_;
  AudioMixer mixer_{kVoices};
  SDL_AudioDeviceID device_ = 0;
  bool opened_ = false;         // open() has run
  bool ownsSubsystem_ = false;  // we hold one reference on SDL's audio subsystem
  std::string driver_;
};

}  // namespace zibbly
