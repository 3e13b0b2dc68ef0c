#include "platform/native/SdlAudioBackend.hpp"

#include <algorithm>
#include <cstring>

#include <SDL.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

namespace zibbly {

namespace {

// CD rate, 16-bit stereo; 1024-frame buffers keep latency near 23 ms.
constexpr int kRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;

}  // namespace

SdlAudioBackend::SdlAudioBackend(std::shared_ptr<spdlog::logger> log) : log_(std::move(log)) {
  if (!log_) log_ = std::make_shared<spdlog::logger>("audio", std::make_shared<spdlog::sinks::null_sink_mt>());
}

SdlAudioBackend::~SdlAudioBackend() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

static_assert(AudioMixer::kMaxVolume == AudioBackend::kVolumeSteps);

std::string SdlAudioBackend::name() const {
  if (device_) return "sdl (" + driver_ + ")";
  return opened_ ? "sdl (no device)" : "sdl (not open yet)";
}

void SdlAudioBackend::open() {
  if (opened_) return;
  opened_ = true;
  openDevice();
  // The clips loaded so far get their samples; the voices started with them play from their start.
  decodePending();
  if (device_) SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioBackend::openDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_->warn("audio: SDL audio did not start ({}); the game plays silently", SDL_GetError());
    return;
  }
  ownsSubsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = kOutputChannels;
  want.samples = kBufferFrames;
  want.callback = &SdlAudioBackend::fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  // The device may keep its own rate (the mixer resamples to it); SDL
  // converts anything else.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  const char* drv = SDL_GetCurrentAudioDriver();
  if (device == 0) {
    // No restart on another driver: quitting SDL's audio waits for the
    // driver's device-watching thread (100 ms with ALSA), and a silent
    // backend plays the game the same.
    log_->info("audio: driver '{}' opened no device ({}); the game plays silently", drv ? drv : "?", SDL_GetError());
    return;
  }
  {
    // The callback must not run while the mixer learns the rate.
    Lock lock(device);
    mixer_.setOutputRate(have.freq);
    device_ = device;
  }
  driver_ = drv ? drv : "";
  log_->info("audio: device open on driver '{}' at {} Hz with {} voices", driver_, have.freq, kVoices);
}

void SDLCALL SdlAudioBackend::fill(void* self, Uint8* stream, int bytes) {
  auto* backend = static_cast<SdlAudioBackend*>(self);
  const int frames = bytes / static_cast<int>(sizeof(std::int16_t) * kOutputChannels);
  backend->mixer_.mix(reinterpret_cast<std::int16_t*>(stream), frames);
}

std::string SdlAudioBackend::decode(std::string_view wav, PcmClip& out) {
  if (wav.size() > static_cast<std::size_t>(INT32_MAX)) return "too large";
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &data, &length)) return SDL_GetError();
  const int channels = spec.channels >= 2 ? 2 : 1;
  SDL_AudioCVT cvt{};
  // Only the sample format and the channel count change: no resampling.
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, static_cast<Uint8>(channels),
                        spec.freq) < 0) {
    SDL_FreeWAV(data);
    return SDL_GetError();
  }
  // Converted in place in the clip's own buffer, sized for the larger of
  // the two formats.
  const std::size_t room = static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1));
  out.samples.resize((room + 1) / sizeof(std::int16_t));
  if (length > 0) std::memcpy(out.samples.data(), data, length);
  SDL_FreeWAV(data);
  std::size_t converted = length;
  if (cvt.needed) {
    cvt.buf = reinterpret_cast<Uint8*>(out.samples.data());
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) != 0) return SDL_GetError();
    converted = static_cast<std::size_t>(cvt.len_cvt);
  }
  const std::size_t frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(channels);
  out.channels = channels;
  out.rate = spec.freq;
  out.samples.resize(converted / frameBytes * static_cast<std::size_t>(channels));
  out.samples.shrink_to_fit();
  return {};
}

std::string SdlAudioBackend::load(std::uint32_t clipId, std::string_view wav) {
  // Before the device opens the file is only kept: decoding the music
  // (megabytes) would hold up the first frame.
  if (!opened_) {
    auto clip = std::make_shared<PcmClip>();
    pending_.push_back({clip, std::string(wav)});
    mixer_.addClip(clipId, std::move(clip));  // voices may start it now; it is filled in at open()
    return {};
  }
  auto clip = std::make_shared<PcmClip>();
  if (std::string err = decode(wav, *clip); !err.empty()) return err;
  Lock lock(device_);
  mixer_.addClip(clipId, std::move(clip));
  return {};
}

void SdlAudioBackend::decodePending() {
  // The device is still paused: its callback does not read these yet.
  for (Pending& p : pending_)
    if (std::string err = decode(p.wav, *p.clip); !err.empty())
      log_->warn("audio: a sound could not be decoded ({}); it plays silently", err);
  pending_.clear();
}

void SdlAudioBackend::start(int voice, std::uint32_t clipId, bool loop, float volume) {
  Lock lock(device_);
  mixer_.start(voice, clipId, loop, volumeStep(volume));
}

void SdlAudioBackend::setVolume(int voice, float volume) {
  Lock lock(device_);
  mixer_.setVolume(voice, volumeStep(volume));
}

void SdlAudioBackend::pause(int voice) {
  Lock lock(device_);
  mixer_.pause(voice);
}

void SdlAudioBackend::resume(int voice) {
  Lock lock(device_);
  mixer_.resume(voice);
}

void SdlAudioBackend::stop(int voice) {
  Lock lock(device_);
  mixer_.stop(voice);
}

bool SdlAudioBackend::playing(int voice) const {
  Lock lock(device_);
  return mixer_.playing(voice);
}

bool SdlAudioBackend::paused(int voice) const {
  Lock lock(device_);
  return mixer_.paused(voice);
}

int SdlAudioBackend::volume(int voice) const {
  Lock lock(device_);
  return mixer_.volume(voice);
}

}  // namespace zibbly
