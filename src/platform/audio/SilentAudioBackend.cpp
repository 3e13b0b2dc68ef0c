/*
 * Records each command in a table of slots instead of making sound; the calls that change a slot
 * go through at(), whose null for a slot out of range makes them do nothing.
 */
#include "platform/audio/SilentAudioBackend.hpp"

namespace zibbly {

SilentAudioBackend::Voice* SilentAudioBackend::at(int slot) {
  return slot >= 0 && slot < kVoices ? &voices_[static_cast<std::size_t>(slot)] : nullptr;
}

const SilentAudioBackend::Voice& SilentAudioBackend::voice(int slot) const {
  static const Voice idle{};
  return slot >= 0 && slot < kVoices ? voices_[static_cast<std::size_t>(slot)] : idle;
}

void SilentAudioBackend::start(int slot, std::uint32_t clipId, bool loop, float volume, float pitch) {
  // Replaces the whole record, so a pause left by the slot's former sound does not carry over.
  if (Voice* v = at(slot)) *v = Voice{clipId, volume, true, false, loop, pitch};
}

void SilentAudioBackend::setVolume(int slot, float volume) {
  if (Voice* v = at(slot)) v->volume = volume;
}

void SilentAudioBackend::pause(int slot) {
  // An idle slot ignores the pause, so paused is set only on a started voice.
  if (Voice* v = at(slot); v && v->playing) v->paused = true;
}

void SilentAudioBackend::resume(int slot) {
  if (Voice* v = at(slot)) v->paused = false;
}

void SilentAudioBackend::stop(int slot) {
  if (Voice* v = at(slot)) *v = Voice{};
}

int SilentAudioBackend::playingVoices() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.playing ? 1 : 0;
  return n;
}

}  // namespace zibbly
