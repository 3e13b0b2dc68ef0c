#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/audio/AudioBackend.hpp"
#include "platform/audio/AudioBus.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/SoundFile.hpp"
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
/// Loading a clip reads its file's header alone, which gives its length;
/// for a backend that plays samples, the clips are decoded from the second
/// frame on, a few milliseconds a frame, the ones a sound waits for first.
/// A sound started before its samples are ready keeps its place in the
/// system's state like any other; the device plays a looping one from its
/// start as soon as the samples are there, and leaves out one that does not
/// loop (heard late, an effect would be wrong). The silent backend wants no
/// samples, so in a headless run every clip is ready at once.
///
/// Positions advance by real time at the start of each frame, not by game
/// time: sound runs on while the game is paused with a time scale of 0; a
/// sound at another pitch than 1 goes through its clip that much faster. A
/// non-looping sound ends when its position reaches the clip's duration; a
/// looping one wraps. Sounds of sources that are no longer live stop.
///
/// Each source plays on a bus (AudioSource::bus). What a voice is heard at
/// is the source's volume, times a one-shot's own scale, times its bus's
/// volume, or nothing while the bus is muted: a bus silences its sounds
/// without stopping them, so they go on where they are when it is turned up.
/// A paused bus holds its sounds where they are instead (as a full-screen ad
/// asks of the game's sound): none moves on or is heard, one started
/// meanwhile waits at its start, and each goes on from its place when the
/// bus resumes, unless its own source paused it.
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
  /// The asset file of a resource name: sounds/<name>.ogg, or failing
  /// that sounds/<name>.wav.
  static std::string fileOf(const std::string& name) { return "sounds/" + name + ".ogg"; }
  static std::string wavFileOf(const std::string& name) { return "sounds/" + name + ".wav"; }
  /// Loads a clip by resource name (once; later calls return the same
  /// clip), reading its header for its length; its samples follow after
  /// the first frame. Throws AssetError naming the file if it is missing or
  /// unreadable.
  AudioClip loadClip(const std::string& name);
  /// Clips whose samples the backend is still waiting for.
  std::size_t clipsDecoding() const { return decoding_.size(); }
  /// What decoding may take at the start of a frame.
  static constexpr std::chrono::microseconds kDecodeBudget{3000};
  /// The pitches a sound can play at: four octaves down to four up (a
  /// pitch outside is clamped; one that is not a positive number plays as
  /// recorded).
  static constexpr float kLowestPitch = 1.0f / 16.0f, kHighestPitch = 16.0f;

  /// A bus's volume, 0..1 (clamped; NaN silent). Applies at once to every
  /// sound on the bus, one-shots included.
  void setBusVolume(AudioBus bus, float volume);
  float busVolume(AudioBus bus) const { return buses_[index(bus)].volume; }
  /// Silences a bus, or gives it its volume back; the volume is kept.
  void setBusMuted(AudioBus bus, bool muted);
  bool busMuted(AudioBus bus) const { return buses_[index(bus)].muted; }
  /// What the bus multiplies its sounds by: its volume, or 0 while muted.
  float busGain(AudioBus bus) const;
  /// Holds every sound of a bus where it is, or lets them go on.
  void setBusPaused(AudioBus bus, bool paused);
  bool busPaused(AudioBus bus) const { return buses_[index(bus)].paused; }

  /// The device's vibrator (none by default): its buzzes are effects too,
  /// so they follow the effects bus.
  void setVibrator(std::function<void(int milliseconds)> vibrator) { vibrator_ = std::move(vibrator); }
  /// A short buzz of the device, felt only while the effects bus is heard
  /// (its gain above 0); otherwise nothing happens.
  void vibrate(int milliseconds);
  /// Buzzes given so far (for tests): the ones the effects bus let through.
  int vibrations() const { return vibrations_; }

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
    float pitch = 1.0f;        // the rate the clip plays at
    float applied = 0.0f;      // volume last given to the backend
    bool oneShot = false;
    bool loop = false;
    bool paused = false;       // by its source
    bool held = false;         // paused at the backend: by its source or its bus
    bool waiting = false;      // started before its clip's samples were ready
    std::uint64_t serial = 0;  // start order, to pick the oldest
  };
  /// A clip whose samples are being decoded for the backend.
  struct Decoding {
    std::uint32_t clipId = 0;
    std::string name;
    SoundFile file;
  };

  // Called by AudioSource.
  void play(AudioSource& src, float pitch);
  void playOneShot(AudioSource& src, const AudioClip& clip, float volumeScale, float pitch);
  void pause(const AudioSource& src);
  void unPause(const AudioSource& src);
  void stop(const AudioSource& src);
  bool isPlaying(const AudioSource& src) const;
  double time(const AudioSource& src) const;
  void applyVolume(const AudioSource& src);

  const Voice* mainVoice(const AudioSource& src) const;
  int freeVoice(AudioSource& src);
  void start(AudioSource& src, int slot, const AudioClip& clip, bool oneShot, bool loop, float volumeScale,
             float pitch);
  void retire(int slot);
  float volumeOf(const Voice& v, const AudioSource& src) const;
  /// Gives the backend every voice's volume that has changed.
  void applyVolumes();
  /// Pauses or resumes a voice at the backend as its source and bus have it.
  void applyHold(int slot, const AudioSource& src);
  /// Decodes for at most kDecodeBudget; hands the backend each clip done.
  void decodeSome(Engine& engine);
  void clipReady(Engine& engine, Decoding& d);
  bool ready(const AudioClip& clip) const;
  Voice& voice(int slot) { return voices_[static_cast<std::size_t>(slot)]; }
  static std::size_t index(AudioBus bus) { return static_cast<std::size_t>(bus); }

  struct Bus {
    float volume = 1.0f;
    bool muted = false;
    bool paused = false;
  };

  std::unique_ptr<AudioBackend> backend_;
  AssetLibrary assets_;
  std::map<std::string, AudioClip> clips_;
  std::deque<Decoding> decoding_;  // the next to decode first
  std::size_t asked_ = 0;          // how many at its front a sound waits for
  std::array<Voice, kVoices> voices_{};
  std::uint64_t nextSerial_ = 1;
  std::uint64_t framesStarted_ = 0;
  std::vector<PlayEvent> log_;
  std::map<std::string, int> counts_;
  std::array<Bus, kAudioBusCount> buses_{};
  std::function<void(int)> vibrator_;
  int vibrations_ = 0;
};

}  // namespace zibbly
