/*
 * Looks up the object's AudioSource at each call and plays or stops the bank's sounds through it.
 */
#include "platform/audio/SoundBank.hpp"

#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/engine/Engine.hpp"

namespace zibbly {

void SoundBank::play(std::size_t index) {
  const AudioClip& clip = clips.at(index);
  auto* source = gameObject().getComponent<AudioSource>();
  if (!source) throw MissingReferenceError("SoundBank on '" + gameObject().name() + "' needs an AudioSource");
  // next() moves the variation's climb and random state on, so it runs only once the index and the
  // source have been checked.
  const float pitch = index < variations.size() ? variations[index].next(engine().clock().timeExact()) : 1.0f;
  source->playOneShot(clip, 1.0f, pitch);
}

void SoundBank::stopAll() {
  if (auto* source = gameObject().getComponent<AudioSource>()) source->stop();
}

}  // namespace zibbly
