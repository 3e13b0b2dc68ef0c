#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/audio/AudioBackend.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Handle.hpp"
#include "platform/engine/EngineSystem.hpp"

namespace zibbly {

class AudioSource;

/// A sound that was started, for tests and the run report.
struct PlayEvent {
  std::string clip;
  /// Name of the source's object.
  std::string source;
  /// Game time when it started.
  double time = 0.0;
  bool oneShot = false;
};

/// Loads clips and keeps the state of every sound: which source plays what,
/// on which voice, where it is and whether it is paused. The backend only
/// makes that state audible, so the silent and the SDL backends behave the
/// same in every test. The backend's device is opened at the start of the
/// second frame (AudioBackend::open), after the first one is on screen.
///
/// Positions advance by real time at the start of each frame, not by game
/// time: sound runs on while the game is paused with a time scale of 0. A
/// non-looping sound ends when its position reaches the clip's duration; a
/// looping one wraps. Sounds of sources that are no longer live stop.
class AudioSystem : public EngineSystem {
 public:
  static constexpr int kVoices = AudioBackend::kVoices;
  /// How many of the latest starts playLog() keeps.
  static constexpr std::size_t kPlayLogSize = 256;

  /// Takes the backend that makes the sound audible (null: a silent one).
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;
  const char* systemName() const override { return "audio"; }

  /// The library sounds are read from (default: AssetLibrary::standard()).
  /// Changing it forgets which names were loaded; loaded clips stay playable.
  void setAssets(AssetLibrary assets);
  /// Shorthand for setAssets(AssetLibrary(dir)) (tests).
  void setAssetDir(std::filesystem::path dir) { setAssets(AssetLibrary(std::move(dir))); }
  const AssetLibrary& assets() const { return assets_; }
  /// The asset file of a resource name: sounds/<name>.wav.
  static std::string fileOf(const std::string& name) { return "sounds/" + name + ".wav"; }
  /// Loads a clip by resource name (once; later calls return the same clip).
  /// Throws AssetError naming the file if it is missing or unreadable.
  AudioClip loadClip(const std::string& name);

  const AudioBackend& backend() const { return *backend_; }
  /// The latest kPlayLogSize sounds started, oldest first.
  const std::vector<PlayEvent>& playLog() const { return log_; }
  /// How many times a clip was started since the system was made.
  int playCount(const std::string& clip) const;
  /// Sounds playing now, paused ones included.
  int playingVoices() const;

  void frameStart(Engine& engine) override;
  void shutdown(Engine& engine) override;

 private:
  friend class AudioSource;

  struct Voice {
    bool used = false;
    HandleId source;
    AudioClip clip;
    double position = 0.0;
    float volumeScale = 1.0f;  // one-shots' own scale
    float applied = 0.0f;      // volume last given to the backend
    bool oneShot = false;
    bool loop = false;
    bool paused = false;
    std::uint64_t serial = 0;  // start order, to pick the oldest
  };

  // Called by AudioSource.
  void play(AudioSource& src);
  void playOneShot(AudioSource& src, const AudioClip& clip, float volumeScale);
  void pause(const AudioSource& src);
  void unPause(const AudioSource& src);
  void stop(const AudioSource& src);
  bool isPlaying(const AudioSource& src) const;
  double time(const AudioSource& src) const;
  void applyVolume(const AudioSource& src);

  const Voice* mainVoice(const AudioSource& src) const;
  int freeVoice(AudioSource& src);
  void start(AudioSource& src, int slot, const AudioClip& clip, bool oneShot, bool loop, float volumeScale);
  void retire(int slot);
  static float volumeOf(const Voice& v, const AudioSource& src);
  Voice& voice(int slot) { return voices_[static_cast<std::size_t>(slot)]; }

  std::unique_ptr<AudioBackend> backend_;
  AssetLibrary assets_;
  std::map<std::string, AudioClip> clips_;
  std::array<Voice, kVoices> voices_{};
  std::uint64_t nextSerial_ = 1;
  std::uint64_t framesStarted_ = 0;
  std::vector<PlayEvent> log_;
  std::map<std::string, int> counts_;
};

}  // namespace zibbly
