/*
 * Passes a source's calls on to the engine's AudioSystem, which holds the playback state. Each
 * call looks the system up anew and does nothing, or reports silence, when there is none. Becoming
 * live may start the main clip, and ceasing to be live stops every sound.
 */
#include "platform/audio/AudioSource.hpp"

#include <algorithm>

#include "platform/audio/AudioSystem.hpp"
#include "platform/engine/Engine.hpp"

namespace zibbly {

AudioSystem* AudioSource::system() const {
  if (handle().isNull()) return nullptr;  // not attached to an object yet
  return engine().system<AudioSystem>();
}

void AudioSource::play() {
  if (AudioSystem* s = system()) s->play(*this, pitch * variation.next(engine().clock().timeExact()));
}

void AudioSource::playOneShot(const AudioClip& c, float volumeScale, float pitchScale) {
  if (AudioSystem* s = system()) s->playOneShot(*this, c, volumeScale, pitch * pitchScale);
}

void AudioSource::pause() {
  if (AudioSystem* s = system()) s->pause(*this);
}

void AudioSource::unPause() {
  if (AudioSystem* s = system()) s->unPause(*this);
}

void AudioSource::stop() {
  if (AudioSystem* s = system()) s->stop(*this);
}

bool AudioSource::isPlaying() const {
  const AudioSystem* s = system();
  return s && s->isPlaying(*this);
}

float AudioSource::time() const {
  const AudioSystem* s = system();
  return s ? static_cast<float>(s->time(*this)) : 0.0f;
}

void AudioSource::setVolume(float v) {
  // Stored before the system is called, because applyVolume reads this field; without a system the
  // value still counts for later sounds.
  volume = v > 0.0f ? std::min(v, 1.0f) : 0.0f;  // NaN reads as silence
  if (AudioSystem* s = system()) s->applyVolume(*this);
}

void AudioSource::onEnabled() {
  if (playOnEnable) play();
}

void AudioSource::onDisabled() { stop(); }

}  // namespace zibbly
