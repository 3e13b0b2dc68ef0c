#include "hazards/SoundManager.hpp"

#include <stdexcept>

#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"

namespace zibbly {

void SoundManager::playSFX(int id) {
  if (!gameObject().activeInHierarchy()) return;
  auto* source = gameObject().getComponent<AudioSource>();
  if (!source) throw MissingReferenceError("SoundManager needs an AudioSource");
  source->playOneShot(sfx.at(static_cast<std::size_t>(id)));
}

void SoundManager::stopSFX() {
  if (!gameObject().activeInHierarchy()) return;
  if (auto* source = gameObject().getComponent<AudioSource>()) source->stop();
}

}  // namespace zibbly
