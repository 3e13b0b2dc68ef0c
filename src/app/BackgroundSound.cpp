/*
 * Carries the sources silenced on leaving over to the return through paused_.
 */
#include "app/BackgroundSound.hpp"

#include "platform/audio/AudioSource.hpp"
#include "platform/engine/Engine.hpp"

namespace zibbly {

void BackgroundSound::applicationPaused(Engine& engine, bool paused) {
  if (paused) {
    paused_.clear();
    for (AudioSource* s : engine.scene().liveComponents<AudioSource>())
      if (s->isPlaying()) {
        s->pause();
        paused_.emplace_back(*s);
      }
    return;
  }
  // A source may have gone while the game was away, so each is checked first.
  for (const Ref<AudioSource>& s : paused_)
    if (AudioSource* source = s.get(); source && source->isLive()) source->unPause();
  paused_.clear();
}

}  // namespace zibbly
