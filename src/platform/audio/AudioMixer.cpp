/*
 * Mixes the active voices into 16-bit stereo, resampling each clip as it goes. start puts a clip
 * on a voice, and every mix call then moves that voice's 32.32 fixed-point position forward by a
 * step worked out from the two rates and the pitch. mixVoice adds into the shared buffer sum_,
 * which mix clears first and scales down and clips last. A voice holds its own reference to the
 * samples, so replacing a clip in clips_ does not disturb one that is playing.
 */
#include "platform/audio/AudioMixer.hpp"

#include <algorithm>
#include <cmath>

namespace zibbly {

namespace {

constexpr std::uint64_t kOne = std::uint64_t{1} << 32;  // one frame in 32.32 fixed point

int clampVolume(int v) { return std::clamp(v, 0, AudioMixer::kMaxVolume); }

}  // namespace

AudioMixer::AudioMixer(int voices) : voices_(static_cast<std::size_t>(std::max(voices, 0))) {}

// The rate is a divisor in stepOf, so it must never be zero.
void AudioMixer::setOutputRate(int rate) { outputRate_ = rate > 0 ? rate : 44100; }

// A 22050 Hz clip on a 44100 Hz output gives half of kOne at pitch 1: each clip frame spans two
// output frames. At pitch 2 the step is kOne.
std::uint64_t AudioMixer::stepOf(int clipRate, float pitch, int outputRate) {
  // At pitch 1 the integer ratio, exactly as the rates give it.
  if (pitch == 1.0f) return (static_cast<std::uint64_t>(clipRate) << 32) / static_cast<std::uint64_t>(outputRate);
  return static_cast<std::uint64_t>(std::llround(static_cast<double>(clipRate) * static_cast<double>(pitch) /
                                                 static_cast<double>(outputRate) * static_cast<double>(kOne)));
}

void AudioMixer::addClip(std::uint32_t clipId, std::shared_ptr<const PcmClip> clip) {
  clips_[clipId] = std::move(clip);
}

AudioMixer::Voice* AudioMixer::at(int voice) {
  return voice >= 0 && static_cast<std::size_t>(voice) < voices_.size() ? &voices_[static_cast<std::size_t>(voice)]
                                                                        : nullptr;
}

const AudioMixer::Voice* AudioMixer::at(int voice) const { return const_cast<AudioMixer*>(this)->at(voice); }

void AudioMixer::start(int voice, std::uint32_t clipId, bool loop, int volume, float pitch) {
  Voice* v = at(voice);
  if (!v) return;
  *v = Voice{};
  // The voice is already reset here, so an unknown clip leaves it silent instead of playing the
  // old sound on.
  auto it = clips_.find(clipId);
  if (it == clips_.end() || !it->second) return;
  v->clip = it->second;
  v->loop = loop;
  v->volume = clampVolume(volume);
  v->pitch = pitch > 0.0f ? std::clamp(pitch, 1.0f / 16.0f, 16.0f) : 1.0f;  // NaN plays as recorded
  v->active = true;
}

void AudioMixer::setVolume(int voice, int volume) {
  if (Voice* v = at(voice)) v->volume = clampVolume(volume);
}

void AudioMixer::pause(int voice) {
  if (Voice* v = at(voice); v && v->active) v->paused = true;
}

void AudioMixer::resume(int voice) {
  if (Voice* v = at(voice)) v->paused = false;
}

void AudioMixer::stop(int voice) {
  if (Voice* v = at(voice)) *v = Voice{};
}

bool AudioMixer::playing(int voice) const {
  const Voice* v = at(voice);
  return v && v->active;
}

bool AudioMixer::paused(int voice) const {
  const Voice* v = at(voice);
  return v && v->active && v->paused;
}

int AudioMixer::volume(int voice) const {
  const Voice* v = at(voice);
  return v ? v->volume : 0;
}

void AudioMixer::mixVoice(Voice& v, int frames) {
  const PcmClip& c = *v.clip;
  const std::uint64_t length = c.frames();
  if (length == 0) {  // nothing to play
    v.active = false;
    return;
  }
  const std::uint64_t end = length * kOne;
  const std::uint64_t step = stepOf(c.rate, v.pitch, outputRate_);
  const std::int16_t* s = c.samples.data();
  const bool stereo = c.channels == 2;
  const std::int32_t gain = v.volume;
  std::int32_t* out = sum_.data();
  for (int i = 0; i < frames; ++i) {
    if (v.position >= end) {
      if (!v.loop) {
        v.active = false;
        return;
      }
      // The remainder keeps the overshoot, so a loop does not drift: in a clip of 100 frames,
      // position 100.5 goes on at 0.5.
      v.position %= end;
    }
    const std::uint64_t frame = v.position >> 32;
    // The next frame to interpolate towards: the first again when looping,
    // the last one held at the end otherwise.
    const std::uint64_t next = frame + 1 < length ? frame + 1 : (v.loop ? 0 : frame);
    // 15 bits keep lerp within 32 bits: the widest difference, 65535, times 32767 is 2147385345,
    // just below the limit.
    const auto frac = static_cast<std::int32_t>((v.position & (kOne - 1)) >> 17);  // 15 bits
    auto lerp = [frac](std::int32_t a, std::int32_t b) { return a + (((b - a) * frac) >> 15); };
    std::int32_t left = 0, right = 0;
    if (stereo) {
      left = lerp(s[frame * 2], s[next * 2]);
      right = lerp(s[frame * 2 + 1], s[next * 2 + 1]);
    } else {
      left = right = lerp(s[frame], s[next]);
    }
    // The gain is divided out only in mix. One voice adds at most 32768 * 128 = 4194304 in size,
    // so 512 of them at full scale still fit.
    out[2 * i] += left * gain;
    out[2 * i + 1] += right * gain;
    v.position += step;
  }
}

void AudioMixer::mix(std::int16_t* out, int frames) {
  if (frames <= 0) return;
  sum_.assign(static_cast<std::size_t>(frames) * 2, 0);
  // A silent voice plays on too: turned up again, it goes on where it is.
  for (Voice& v : voices_)
    if (v.active && !v.paused) mixVoice(v, frames);
  // Two samples of 20000 at volume 128 sum to 5120000, which scales to 40000 and is clipped to
  // 32767.
  for (std::size_t i = 0; i < sum_.size(); ++i)
    out[i] = static_cast<std::int16_t>(std::clamp(sum_[i] / kMaxVolume, -32768, 32767));
}

}  // namespace zibbly
