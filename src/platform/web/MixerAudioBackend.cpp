/*
 * Plays the game's clips through SDL_mixer, falling back to the dummy driver and then to silence.
 * The constructor opens the device and records the format the mixer reports; addClip converts
 * samples to that format and wraps them in chunks, and start picks a clip's chunk, or a resampled
 * copy for another pitch, and plays it on the voice's channel. Chunks point into sample memory
 * they do not own, so the shared samples must outlive them. Once open_ is false, clips and voice
 * calls are ignored.
 */
#include "platform/web/MixerAudioBackend.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <SDL.h>
#include <SDL_mixer.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include "platform/audio/PitchShift.hpp"
#include "platform/audio/SoundDevice.hpp"

namespace zibbly {

namespace {

// The game's sounds are 16-bit mono at 22050 Hz (tools/gen_sounds): the
// mixer works in that format, and 512-frame buffers keep latency near 23 ms.
constexpr int kRate = 22050;
constexpr int kOutputChannels = 1;
constexpr int kBufferFrames = 512;

static_assert(AudioBackend::kVolumeSteps == MIX_MAX_VOLUME, "a source's volume steps are SDL_mixer's");

// No format changes allowed: SDL converts the mix to the device's own.
bool openMixer() { return Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kOutputChannels, kBufferFrames, nullptr, 0) == 0; }

// The samples in the mixer's format: `pcm` itself when it is in it already.
std::shared_ptr<const PcmClip> inFormat(std::shared_ptr<const PcmClip> pcm, int rate, int channels, std::string& err) {
  if (pcm->rate == rate && pcm->channels == channels) return pcm;
  SDL_AudioCVT cvt{};
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(pcm->channels), pcm->rate, AUDIO_S16SYS,
                        static_cast<Uint8>(channels), rate) < 0) {
    err = SDL_GetError();
    return nullptr;
  }
  const std::size_t bytes = pcm->samples.size() * sizeof(std::int16_t);
  auto out = std::make_shared<PcmClip>();
  out->rate = rate;
  out->channels = channels;
  // SDL_ConvertAudio works in place and may need len * len_mult bytes while it runs, so the buffer
  // is sized for that peak rather than for the final length. With len_mult 2, 1000 samples (2000
  // bytes) get room for 2000 samples.
  out->samples.resize((bytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)) + 1) / sizeof(std::int16_t));
  if (bytes > 0) std::memcpy(out->samples.data(), pcm->samples.data(), bytes);
  cvt.buf = reinterpret_cast<Uint8*>(out->samples.data());
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    err = SDL_GetError();
    return nullptr;
  }
  // len_cvt is the length actually produced, often less than the room reserved; without the cut
  // the clip would end in leftover buffer contents. When no conversion was needed, the copied
  // length stands.
  out->samples.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len) / sizeof(std::int16_t));
  return out;
}

}  // namespace

MixerAudioBackend::MixerAudioBackend(std::shared_ptr<spdlog::logger> log) : log_(std::move(log)) {
  // A logger that discards everything stands in for a null one, so the rest of the class can use
  // log_ without checking it.
  if (!log_) log_ = std::make_shared<spdlog::logger>("audio", std::make_shared<spdlog::sinks::null_sink_mt>());
  open_ = openDevice();
  if (!open_) return;
  const char* drv = SDL_GetCurrentAudioDriver();
  driver_ = drv ? drv : "";
  Uint16 format = 0;
  // rate_ and channels_ are read back from the mixer because addClip converts to them. The sample
  // format must match exactly, since the chunks hold 16-bit samples.
  if (!Mix_QuerySpec(&rate_, &format, &channels_) || format != AUDIO_S16SYS) {
    log_->warn("audio: the mixer opened in another format than asked; the game plays silently");
    Mix_CloseAudio();
    // Clearing open_ also keeps the destructor from closing the mixer a second time; the subsystem
    // reference is still given back there.
    open_ = false;
    return;
  }
  Mix_AllocateChannels(kVoices);
  Mix_Volume(-1, MIX_MAX_VOLUME);
  log_->info("audio: mixer open on driver '{}' with {} channels", driver_, kVoices);
}

bool MixerAudioBackend::openDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    ownsSubsystem_ = true;
    if (openMixer()) return true;
    const char* drv = SDL_GetCurrentAudioDriver();
    log_->info("audio: driver '{}' opened no device ({}); trying the dummy driver", drv ? drv : "?", Mix_GetError());
  } else {
    log_->info("audio: SDL audio did not start ({}); trying the dummy driver", SDL_GetError());
  }
  // Pin the driver for every initialisation below, including one the mixer
  // may do by itself, whatever SDL_AUDIODRIVER says.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  bool ok = false;
  // A driver name here means the audio subsystem is already up, and another SDL_InitSubSystem
  // would only add a reference and keep the driver that failed. SDL_AudioQuit and SDL_AudioInit
  // swap the driver without touching the reference count, so ownsSubsystem_ stays correct.
  if (SDL_GetCurrentAudioDriver()) {
    SDL_AudioQuit();
    ok = SDL_AudioInit("dummy") == 0;
  } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    ownsSubsystem_ = true;
    ok = true;
  }
  ok = ok && openMixer();
  // The override is lifted whether or not the fallback worked, so it does not bind later audio
  // initialisations.
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!ok) log_->warn("audio: no audio device could be opened ({}); the game plays silently", SDL_GetError());
  return ok;
}

MixerAudioBackend::~MixerAudioBackend() {
  if (open_) {
    // Channels stop first, then the chunks are freed while their samples still exist, and clearing
    // the maps releases the samples. The subsystem goes last, after the mixer has closed its
    // device.
    Mix_HaltChannel(-1);
    for (auto& [id, c] : chunks_) Mix_FreeChunk(c.chunk);
    for (auto& [key, c] : pitched_) Mix_FreeChunk(c.chunk);
    chunks_.clear();
    pitched_.clear();
    Mix_CloseAudio();
  }
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string MixerAudioBackend::name() const { return open_ ? "mixer (" + driver_ + ")" : "mixer (no device)"; }

MixerAudioBackend::Chunk MixerAudioBackend::makeChunk(std::shared_ptr<const PcmClip> pcm, const std::string& err) {
  // A null or empty clip counts as 0 bytes and yields an empty Chunk, which callers recognise by
  // its null chunk pointer.
  const std::size_t bytes = pcm ? pcm->samples.size() * sizeof(std::int16_t) : 0;
  // The chunk reads the samples where they are (QuickLoad copies nothing).
  Mix_Chunk* chunk = pcm && bytes > 0 && bytes <= UINT32_MAX
                         ? Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(pcm->samples.data())),
                                             static_cast<Uint32>(bytes))
                         : nullptr;
  if (!chunk && bytes > 0)
    log_->warn("audio: a sound cannot be played ({}); it stays silent", err.empty() ? Mix_GetError() : err);
  return chunk ? Chunk{chunk, std::move(pcm)} : Chunk{};
}

void MixerAudioBackend::addClip(std::uint32_t clipId, std::shared_ptr<const PcmClip> samples) {
  if (!open_ || !samples) return;
  std::string err;
  // The new chunk is built before the old one is removed, but the old one goes even if building
  // fails: the clip is then unknown and start silences its voice.
  Chunk made = makeChunk(inFormat(std::move(samples), rate_, channels_, err), err);
  // Freeing a chunk halts the channels playing it.
  if (auto it = chunks_.find(clipId); it != chunks_.end()) {
    Mix_FreeChunk(it->second.chunk);
    chunks_.erase(it);
  }
  // Pitched copies were made from the replaced samples, so they go too. Keys sort by clip, then
  // step, and INT_MIN comes before any real step: for clip 7 with copies at -4 and 2, the walk
  // starts at (7, -4) and ends at the first key of a later clip.
  for (auto it = pitched_.lower_bound({clipId, INT_MIN}); it != pitched_.end() && it->first.first == clipId;) {
    Mix_FreeChunk(it->second.chunk);
    it = pitched_.erase(it);
  }
  if (made.chunk) chunks_[clipId] = std::move(made);
}

Mix_Chunk* MixerAudioBackend::chunkAt(std::uint32_t clipId, int step) {
  auto it = chunks_.find(clipId);
  if (it == chunks_.end()) return nullptr;
  if (step == 0) return it->second.chunk;
  const std::pair<std::uint32_t, int> key{clipId, step};
  if (auto p = pitched_.find(key); p != pitched_.end()) return p->second.chunk;
  // Resampling starts from the converted samples kept with the clip's own chunk. A failed copy is
  // not stored, so the next request for this step tries again.
  Chunk made = makeChunk(pitchshift::resampled(*it->second.samples, pitchshift::pitchOfStep(step)), "");
  if (!made.chunk) return it->second.chunk;  // heard at its own pitch rather than not at all
  return pitched_.emplace(key, std::move(made)).first->second.chunk;
}

void MixerAudioBackend::start(int voice, std::uint32_t clipId, bool loop, float volume, float pitch) {
  if (!usable(voice)) return;
  const int ch = voice;  // one mixer channel per voice slot
  Mix_Chunk* chunk = chunkAt(clipId, pitchshift::stepOf(pitch));
  if (!chunk) {
    // Without a chunk to play, the voice's previous sound would otherwise carry on in its place.
    Mix_HaltChannel(ch);
    return;
  }
  // Volume first, so the new sound never starts at the previous one's level.
  Mix_Volume(ch, volumeStep(volume));
  // The last argument counts repeats after the first play: -1 repeats without end, 0 plays once.
  if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0)
    log_->warn("audio: could not play on channel {}: {}", ch, Mix_GetError());
}

void MixerAudioBackend::setVolume(int voice, float volume) {
  // SDL_mixer takes channel -1 to mean all channels; the range check in usable keeps a negative
  // voice from changing every sound at once. The same holds for pause, resume and stop below.
  if (usable(voice)) Mix_Volume(voice, volumeStep(volume));
}

void MixerAudioBackend::pause(int voice) {
  if (usable(voice)) Mix_Pause(voice);
}

void MixerAudioBackend::resume(int voice) {
  if (usable(voice)) Mix_Resume(voice);
}

void MixerAudioBackend::stop(int voice) {
  if (usable(voice)) Mix_HaltChannel(voice);
}

// The result is never null: with no device it is a silent backend whose needsSamples() returns
// false.
std::unique_ptr<AudioBackend> makeSoundDevice(std::shared_ptr<spdlog::logger> log) {
  return std::make_unique<MixerAudioBackend>(std::move(log));
}

}  // namespace zibbly
