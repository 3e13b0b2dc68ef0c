/*
 * Decides which sounds play on a fixed set of voices and tells the backend to make them audible.
 * loadClip reads a file and hands its samples over or queues them for decoding; play and
 * playOneShot choose a slot, and start fills it. Once per frame, frameStart decodes a little,
 * advances each voice by the engine's clock, retires what has ended and passes on changed volumes
 * and pauses. Positions and endings are thus reckoned here and never asked of the backend. A voice
 * refers to its source by handle, since the source may vanish while it sounds.
 */
#include "platform/audio/AudioSystem.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <spdlog/spdlog.h>

#include "platform/audio/AudioSource.hpp"
#include "platform/audio/SilentAudioBackend.hpp"
#include "platform/engine/Engine.hpp"

namespace zibbly {

namespace {

// Clip ids are unique in the process, so a clip loaded by one engine's
// system never names another clip in a second engine (tests make many).
std::atomic<std::uint32_t> nextClipId{1};

// The comparison fails for NaN, so NaN becomes 0.
float clamp01(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

AudioSource* resolveSource(HandleId id) { return dynamic_cast<AudioSource*>(HandleTable::instance().resolve(id)); }

}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
  if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
  assets_ = AssetLibrary::standard();
  // start drops the oldest entry before it adds one to a full log, so this room is enough for
  // good.
  log_.reserve(kPlayLogSize);
}

AudioSystem::~AudioSystem() {
  for (int i = 0; i < kVoices; ++i)
    if (voice(i).used) retire(i);
}

void AudioSystem::setAssets(AssetLibrary assets) {
  assets_ = std::move(assets);
  // Clips handed out earlier keep their ids and samples; loading the same name again makes a new
  // clip with a new id.
  clips_.clear();
}

AudioClip AudioSystem::loadClip(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  // Resource names are plain file names in the sounds folder; anything that
  // could walk out of it is refused.
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
      name.find('\0') != std::string::npos)
    throw AssetError("bad sound name '" + name + "'");
  std::string file = fileOf(name);
  auto shownOf = [this](const std::string& f) { return assets_.found() ? assets_.pathOf(f).string() : f; };
  auto bytes = assets_.read(file);
  // The WAV is tried only when the first file could not be read; `file` follows, so an error names
  // the one tried last.
  if (!bytes && assets_.exists(wavFileOf(name))) {
    file = wavFileOf(name);
    bytes = assets_.read(file);
  }
  const std::string shown = shownOf(file);
  if (!bytes) throw AssetError("sound '" + shown + "' " + assets_.problemWith(file).value_or("cannot be read"));
  SoundFile sound = SoundFile::open(std::move(*bytes), shown);
  // Taken after the file has opened: a file that throws uses up no id and leaves nothing in
  // clips_, so a later call tries again.
  const std::uint32_t id = nextClipId++;
  const AudioClip clip{name, static_cast<float>(sound.seconds()), id};
  clips_.emplace(name, clip);
  if (backend_->needsSamples()) {
    if (sound.decoded())
      backend_->addClip(id, sound.samples());
    else
      decoding_.push_back({id, name, std::move(sound)});
  }
  return clip;
}

int AudioSystem::playCount(const std::string& clip) const {
  auto it = counts_.find(clip);
  return it == counts_.end() ? 0 : it->second;
}

int AudioSystem::playingVoices() const {
  // Paused voices and those waiting for samples count too, as they hold their slots.
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.used; }));
}

float AudioSystem::volumeOf(const Voice& v, const AudioSource& src) const {
  if (src.mute) return 0.0f;
  // Clamped before the bus gain, so a large scale cannot outweigh the bus: volume 0.8 at scale 2
  // is cut to 1, and a bus at 0.5 makes it 0.5.
  return clamp01(clamp01(src.volume) * v.volumeScale) * busGain(src.bus);
}

float AudioSystem::busGain(AudioBus bus) const {
  const Bus& b = buses_[index(bus)];
  return b.muted ? 0.0f : b.volume;
}

void AudioSystem::setBusVolume(AudioBus bus, float volume) {
  buses_[index(bus)].volume = clamp01(volume);
  applyVolumes();
}

void AudioSystem::setBusMuted(AudioBus bus, bool muted) {
  buses_[index(bus)].muted = muted;
  applyVolumes();
}

void AudioSystem::setBusPaused(AudioBus bus, bool paused) {
  buses_[index(bus)].paused = paused;
  for (int i = 0; i < kVoices; ++i)
    if (voice(i).used)
      if (const AudioSource* src = resolveSource(voice(i).source)) applyHold(i, *src);
}

void AudioSystem::applyHold(int slot, const AudioSource& src) {
  Voice& v = voice(slot);
  // A voice is held for either of two reasons, and the backend hears only when the result changes.
  // If source and bus are both paused, unpausing the source alone leaves it held; the bus must
  // follow before it resumes.
  const bool hold = v.paused || busPaused(src.bus);
  if (hold == v.held) return;
  v.held = hold;
  // `held` is recorded all the same, and clipReady pauses the voice by it after starting it.
  if (v.waiting) return;  // the backend has not started it yet
  if (hold)
    backend_->pause(slot);
  else
    backend_->resume(slot);
}

void AudioSystem::applyVolumes() {
  for (int i = 0; i < kVoices; ++i) {
    Voice& v = voice(i);
    if (!v.used) continue;
    const AudioSource* src = resolveSource(v.source);
    if (!src) continue;  // retired at the next frame's start
    if (const float vol = volumeOf(v, *src); vol != v.applied) {
      v.applied = vol;
      backend_->setVolume(i, vol);
    }
  }
}

void AudioSystem::vibrate(int milliseconds) {
  if (!(busGain(AudioBus::Effects) > 0.0f)) return;
  // Counted even when no vibrator is set, but not while the Effects bus is silent.
  ++vibrations_;
  if (vibrator_) vibrator_(milliseconds);
}

bool AudioSystem::ready(const AudioClip& clip) const {
  // A clip leaves the queue once its samples are delivered. With a backend that needs none nothing
  // is queued, so every clip is ready at once.
  return std::none_of(decoding_.begin(), decoding_.end(), [&](const Decoding& d) { return d.clipId == clip.id; });
}

void AudioSystem::decodeSome(Engine& engine) {
  if (decoding_.empty()) return;
  if (!backend_->needsSamples()) {  // the device did not open: nothing will be heard
    decoding_.clear();
    asked_ = 0;
    return;
  }
  // Slices of about 0.1 s of sound: a fraction of a millisecond each.
  constexpr std::size_t kSliceFrames = 4096;
  const auto until = std::chrono::steady_clock::now() + kDecodeBudget;
  // At least one slice is decoded per call whatever the budget, so the queue always moves on; the
  // time is checked between slices only.
  do {
    Decoding& d = decoding_.front();
    if (d.file.decode(kSliceFrames)) {
      // `d` refers to the queue's front, so it must be used before the pop.
      clipReady(engine, d);
      decoding_.pop_front();
      // The first asked_ entries are the clips that sounds wait for; a finished front entry was
      // one of them if there were any.
      if (asked_ > 0) --asked_;
    }
  } while (!decoding_.empty() && std::chrono::steady_clock::now() < until);
}

void AudioSystem::clipReady(Engine& engine, Decoding& d) {
  if (!d.file.error().empty())
    engine.log().warn("audio: sound '{}' decoded in part ({}); the rest is silent", d.name, d.file.error());
  // The samples go first, because the backend may be told to start only clips it has been given.
  backend_->addClip(d.clipId, d.file.samples());
  for (int i = 0; i < kVoices; ++i) {
    Voice& v = voice(i);
    if (!v.used || !v.waiting || v.clip.id != d.clipId) continue;
    v.waiting = false;
    if (!v.loop) continue;  // late, an effect is better left out
    // `applied` has followed volume changes made during the wait, so the loop starts at the
    // current volume.
    backend_->start(i, v.clip.id, true, v.applied, v.pitch);
    if (v.held) backend_->pause(i);
  }
}

void AudioSystem::frameStart(Engine& engine) {
  // The device opens as the second frame starts: opening it can take tens
  // of milliseconds, and the first picture does not wait for that. Nor
  // does it wait for any sound to be decoded.
  if (framesStarted_ == 1) backend_->open();
  // The counter is 0 in the first frame, so decoding begins in the second, after the device was
  // opened and needsSamples can tell the outcome.
  if (framesStarted_++ >= 1) decodeSome(engine);
  const double dt = engine.clock().realDeltaTime();
  for (int i = 0; i < kVoices; ++i) {
    Voice& v = voice(i);
    if (!v.used) continue;
    // Sources normally stop their sounds in onDisabled; this also catches
    // ones released without hooks.
    const AudioSource* src = resolveSource(v.source);
    if (!src || !src->isLive()) {
      retire(i);
      continue;
    }
    applyHold(i, *src);  // a source that moved to another bus follows its pause too
    if (!v.held) {
      // Position is in seconds of the clip: 0.1 s at pitch 1.5 adds 0.15.
      v.position += dt * v.pitch;
      const double length = v.clip.duration;
      if (v.position >= length) {
        // The length test also keeps a zero out of fmod below, which would give NaN.
        if (!v.loop || length <= 0.0) {
          retire(i);
          continue;
        }
        // Keeps the overshoot: in a 2 s loop, 2.1 becomes 0.1.
        v.position = std::fmod(v.position, length);
      }
    }
    // Catches volume, mute and bus fields that were written directly on the source.
    if (const float vol = volumeOf(v, *src); vol != v.applied) {
      v.applied = vol;
      backend_->setVolume(i, vol);
    }
  }
}

void AudioSystem::shutdown(Engine&) {
  // Leaves no voice in use, so the destructor has nothing to stop again.
  for (int i = 0; i < kVoices; ++i)
    if (voice(i).used) retire(i);
}

// A source has at most one main voice, because play reuses the slot found here.
const AudioSystem::Voice* AudioSystem::mainVoice(const AudioSource& src) const {
  for (const Voice& v : voices_)
    if (v.used && !v.oneShot && v.source == src.handle()) return &v;
  return nullptr;
}

int AudioSystem::freeVoice(AudioSource& src) {
  int oldest = -1;
  for (int i = 0; i < kVoices; ++i) {
    if (!voice(i).used) return i;
    // Serials grow with each start, so the lowest one marks the oldest one-shot.
    if (voice(i).oneShot && (oldest < 0 || voice(i).serial < voice(oldest).serial)) oldest = i;
  }
  // Every voice busy: the oldest one-shot is the least missed. Main clips
  // (music, ambient loops) are never cut for a new sound.
  if (oldest >= 0) {
    src.engine().log().debug("audio: all {} voices busy; cutting the oldest one-shot ({})", kVoices,
                             voice(oldest).clip.name);
    retire(oldest);
  }
  // Still -1 when every voice holds a main clip; callers must then give up.
  return oldest;
}

void AudioSystem::start(AudioSource& src, int slot, const AudioClip& clip, bool oneShot, bool loop, float volumeScale,
                        float pitch) {
  Voice& v = voice(slot);
  // Clears what the slot's last sound left behind, `held` and `waiting` included, which applyHold
  // and clipReady rely on.
  v = Voice{};
  v.used = true;
  v.source = src.handle();
  v.clip = clip;
  v.volumeScale = volumeScale;
  v.pitch = std::isfinite(pitch) && pitch > 0.0f ? std::clamp(pitch, kLowestPitch, kHighestPitch) : 1.0f;
  v.oneShot = oneShot;
  v.loop = loop;
  v.serial = nextSerial_++;
  // Needs volumeScale set above; the sound then starts at its right volume instead of being
  // corrected a frame later.
  v.applied = volumeOf(v, src);
  if (ready(clip)) {
    backend_->start(slot, clip.id, loop, v.applied, v.pitch);
    // Must follow the backend's start, which begins unpaused: on a paused bus this holds the new
    // sound.
    applyHold(slot, src);
  } else {
    // Silence what the voice played, and decode this clip before any that
    // no sound has asked for yet.
    backend_->stop(slot);
    v.waiting = true;
    applyHold(slot, src);
    auto it = std::find_if(decoding_.begin(), decoding_.end(), [&](const Decoding& d) { return d.clipId == clip.id; });
    const auto asked = decoding_.begin() + static_cast<std::ptrdiff_t>(asked_);
    // An entry before `asked` already has its turn and stays. Otherwise it moves to the end of the
    // asked ones: with A, B, C, D queued and only A asked for, asking for D gives A, D, B, C and
    // asked_ becomes 2.
    if (it >= asked) {
      std::rotate(asked, it, std::next(it));
      ++asked_;
    }
  }

  Engine& engine = src.engine();
  if (log_.size() >= kPlayLogSize) log_.erase(log_.begin());
  log_.push_back({clip.name, src.gameObject().name(), engine.clock().timeExact(), oneShot});
  // Counts each start, even of a sound that still waits for its samples.
  ++counts_[clip.name];
}

void AudioSystem::retire(int slot) {
  backend_->stop(slot);
  // The reset marks the slot free and drops the link to its source.
  voice(slot) = Voice{};
}

void AudioSystem::play(AudioSource& src, float pitch) {
  if (!src.isLive() || !src.clip || src.clip.duration <= 0.0f) return;
  int slot = -1;
  // Restarting takes over the source's own main voice, so it never cuts another sound.
  if (const Voice* v = mainVoice(src)) slot = static_cast<int>(v - voices_.data());
  if (slot < 0) slot = freeVoice(src);
  if (slot < 0) {
    src.engine().log().warn("audio: all {} voices hold main clips; '{}' on '{}' is not played", kVoices, src.clip.name,
                            src.gameObject().name());
    return;
  }
  start(src, slot, src.clip, false, src.loop, 1.0f, pitch);
}

void AudioSystem::playOneShot(AudioSource& src, const AudioClip& clip, float volumeScale, float pitch) {
  if (!src.isLive() || !clip || clip.duration <= 0.0f) return;
  const int slot = freeVoice(src);
  if (slot < 0) {
    src.engine().log().warn("audio: all {} voices hold main clips; one-shot '{}' on '{}' is not played", kVoices,
                            clip.name, src.gameObject().name());
    return;
  }
  // A scale above 1 is kept and can lift a quiet source: volume 0.4 at scale 2 plays at 0.8. NaN
  // and negative scales become 0.
  start(src, slot, clip, true, false, volumeScale > 0.0f ? volumeScale : 0.0f, pitch);
}

void AudioSystem::pause(const AudioSource& src) {
  // Touches only voices in use now; a sound the source starts later is not paused by this.
  for (int i = 0; i < kVoices; ++i) {
    Voice& v = voice(i);
    if (v.used && v.source == src.handle() && !v.paused) {
      v.paused = true;
      applyHold(i, src);
    }
  }
}

void AudioSystem::unPause(const AudioSource& src) {
  for (int i = 0; i < kVoices; ++i) {
    Voice& v = voice(i);
    if (v.used && v.source == src.handle() && v.paused) {
      v.paused = false;
      applyHold(i, src);
    }
  }
}

void AudioSystem::stop(const AudioSource& src) {
  for (int i = 0; i < kVoices; ++i)
    if (voice(i).used && voice(i).source == src.handle()) retire(i);
}

bool AudioSystem::isPlaying(const AudioSource& src) const {
  const Voice* v = mainVoice(src);
  // Looks at the source's own pause, not at `held`: a clip stopped by a paused bus still counts as
  // playing, as does one waiting for its samples.
  return v && !v->paused;
}

double AudioSystem::time(const AudioSource& src) const {
  const Voice* v = mainVoice(src);
  return v ? v->position : 0.0;
}

void AudioSystem::applyVolume(const AudioSource& src) {
  // The same as applyVolumes for one source, without waiting for the next frame.
  for (int i = 0; i < kVoices; ++i) {
    Voice& v = voice(i);
    if (!v.used || v.source != src.handle()) continue;
    const float vol = volumeOf(v, src);
    if (vol != v.applied) {
      v.applied = vol;
      backend_->setVolume(i, vol);
    }
  }
}

}  // namespace zibbly
