#pragma once
#include "platform/audio/AudioBus.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/PitchVariation.hpp"
#include "platform/core/Component.hpp"

namespace zibbly {

class AudioSystem;

/// Plays sounds from its object: one main clip (play, pause, stop, loop,
/// playback position) and any number of overlapping one-shots.
///
/// Sounds play only while the source is live. Deactivating its object (or
/// an ancestor), disabling it or destroying it stops all of its sounds, and
/// calls made while it is not live do nothing. State is kept by the
/// AudioSystem; without one in the engine every call is a harmless no-op.
class AudioSource : public Behaviour<AudioSource> {
 public:
  ZIBBLY_COMPONENT(AudioSource)

  /// The main clip, used by play() and playOnEnable.
  AudioClip clip;
  /// 0..1 (clamped when applied); written directly it applies from the next
  /// frame, through setVolume at once.
  float volume = 1.0f;
  /// Whether play() repeats the main clip until stopped (read when it starts).
  bool loop = false;
  /// Starts the main clip each time the source becomes live (ambient loops).
  bool playOnEnable = false;
  /// Silences every sound of the source without stopping it (applies from the next frame).
  bool mute = false;
  /// The bus the source's sounds are mixed on (applies from the next frame).
  AudioBus bus = AudioBus::Effects;
  /// The rate its sounds play at (2: an octave higher and half as long),
  /// read when a sound starts; one-shots multiply their own into it.
  float pitch = 1.0f;
  /// How the main clip's pitch varies from one play() to the next.
  PitchVariation variation;

  /// Restarts the main clip from 0 (unpaused). Replaces the main clip that
  /// was playing; one-shots go on.
  void play();
  /// Plays `clip` once at volume * volumeScale and pitch * pitchScale,
  /// overlapping whatever plays. Leaves the main clip alone; stop() silences it.
  void playOneShot(const AudioClip& clip, float volumeScale = 1.0f, float pitchScale = 1.0f);
  /// Pauses every sound of the source that plays now, keeping positions.
  void pause();
  /// Resumes what pause() paused.
  void unPause();
  /// Stops the main clip and every one-shot of this source.
  void stop();
  /// The main clip is playing and not paused.
  bool isPlaying() const;
  /// Position of the main clip in seconds of the clip (kept while paused; 0
  /// when stopped): at pitch 2 it runs twice as fast as real time.
  float time() const;
  /// Sets the volume (clamped to 0..1) and applies it at once, one-shots included.
  void setVolume(float v);
  float getVolume() const { return volume; }

  void onEnabled() override;
  void onDisabled() override;

 private:
  AudioSystem* system() const;
};

}  // namespace zibbly
