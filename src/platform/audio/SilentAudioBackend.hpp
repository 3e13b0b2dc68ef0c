#pragma once
#include <array>

#include "platform/audio/AudioBackend.hpp"

namespace zibbly {

/// A backend without a device, for headless runs and tests. It remembers
/// what each voice was told, so tests can see what would be heard.
class SilentAudioBackend : public AudioBackend {
 public:
  /// The last state a voice was put in.
  struct Voice {
    std::uint32_t clipId = 0;
    float volume = 0.0f;
    bool playing = false;
    bool paused = false;
    bool loop = false;
    float pitch = 1.0f;
  };

  std::string name() const override { return "silent"; }
  /// Plays nothing, so it wants no samples.
  bool needsSamples() const override { return false; }
  void addClip(std::uint32_t, std::shared_ptr<const PcmClip>) override {}
  void start(int voice, std::uint32_t clipId, bool loop, float volume, float pitch) override;
  void setVolume(int voice, float volume) override;
  void pause(int voice) override;
  void resume(int voice) override;
  void stop(int voice) override;

  /// The state of one voice slot (an idle one for slots out of range).
  const Voice& voice(int slot) const;
  /// Voices started and not stopped (paused ones included).
  int playingVoices() const;

 private:
  Voice* at(int slot);
  std::array<Voice, kVoices> voices_{};
};

}  // namespace zibbly
