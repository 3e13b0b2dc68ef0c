#include "platform/web/MixerAudioBackend.hpp"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include "platform/audio/SoundDevice.hpp"

namespace zibbly {

namespace {

// CD rate, 16-bit stereo; 1024-frame buffers keep latency near 23 ms.
constexpr int kRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;

static_assert(AudioBackend::kVolumeSteps == MIX_MAX_VOLUME, "a source's volume steps are SDL_mixer's");

bool openMixer() { return Mix_OpenAudio(kRate, AUDIO_S16SYS, kOutputChannels, kBufferFrames) == 0; }

}  // namespace

MixerAudioBackend::MixerAudioBackend(std::shared_ptr<spdlog::logger> log) : log_(std::move(log)) {
  if (!log_) log_ = std::make_shared<spdlog::logger>("audio", std::make_shared<spdlog::sinks::null_sink_mt>());
  open_ = openDevice();
  if (!open_) return;
  const char* drv = SDL_GetCurrentAudioDriver();
  driver_ = drv ? drv : "";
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
  if (SDL_GetCurrentAudioDriver()) {
    SDL_AudioQuit();
    ok = SDL_AudioInit("dummy") == 0;
  } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    ownsSubsystem_ = true;
    ok = true;
  }
  ok = ok && openMixer();
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!ok) log_->warn("audio: no audio device could be opened ({}); the game plays silently", SDL_GetError());
  return ok;
}

MixerAudioBackend::~MixerAudioBackend() {
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& [id, chunk] : chunks_) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
  }
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string MixerAudioBackend::name() const { return open_ ? "mixer (" + driver_ + ")" : "mixer (no device)"; }

std::string MixerAudioBackend::load(std::uint32_t clipId, std::string_view wav) {
  if (!open_) return {};  // silent: the system's decode check is all there is to do
  // The mixer converts the samples to the device's format and keeps its copy.
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) return Mix_GetError();
  if (auto it = chunks_.find(clipId); it != chunks_.end()) Mix_FreeChunk(it->second);
  chunks_[clipId] = chunk;
  return {};
}

void MixerAudioBackend::start(int voice, std::uint32_t clipId, bool loop, float volume) {
  if (!usable(voice)) return;
  const int ch = voice;  // one mixer channel per voice slot
  auto it = chunks_.find(clipId);
  if (it == chunks_.end()) {
    Mix_HaltChannel(ch);
    return;
  }
  // Volume first, so the new sound never starts at the previous one's level.
  Mix_Volume(ch, volumeStep(volume));
  if (Mix_PlayChannel(ch, it->second, loop ? -1 : 0) < 0)
    log_->warn("audio: could not play on channel {}: {}", ch, Mix_GetError());
}

void MixerAudioBackend::setVolume(int voice, float volume) {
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

std::unique_ptr<AudioBackend> makeSoundDevice(std::shared_ptr<spdlog::logger> log) {
  return std::make_unique<MixerAudioBackend>(std::move(log));
}

}  // namespace zibbly
