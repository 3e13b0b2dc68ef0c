/*
 * Plays and stops effects through the audio source on its own object, and ignores both requests
 * while that object is inactive in the hierarchy.
 */
#include "hazards/SoundManager.hpp"

#include <stdexcept>

#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"

namespace zibbly {

void SoundManager::playSFX(SoundEffect effect) {
  if (!gameObject().activeInHierarchy()) return;
  auto* source = gameObject().getComponent<AudioSource>();
  if (!source) throw MissingReferenceError("SoundManager needs an AudioSource");
  source->playOneShot(sfx.at(static_cast<std::size_t>(effect)));
}

void SoundManager::stopSFX() {
  if (!gameObject().activeInHierarchy()) return;
  // A missing source is an error when playing, but here there is simply nothing to stop.
  if (auto* source = gameObject().getComponent<AudioSource>()) source->stop();
}

}  // namespace zibbly
