/*
 * Plays an AudioMixer's output through an SDL audio device. open() tries once to get a device and
 * starts it; SDL then calls fill() on its own audio thread to pull mixed samples. The voice
 * methods change that same mixer from the caller's side, so they take a Lock on the device first.
 * Without a device the mixer still receives those calls, but fill() never runs.
 */
#include "platform/native/SdlAudioBackend.hpp"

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
  // A logger that discards its messages stands in for null, so later log calls need no check.
  if (!log_) log_ = std::make_shared<spdlog::logger>("audio", std::make_shared<spdlog::sinks::null_sink_mt>());
}

// The device goes first: closing it ends the callbacks, which use mixer_, before the members are
// destroyed.
SdlAudioBackend::~SdlAudioBackend() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Volume steps pass to and from the mixer unscaled, so both scales must have the same top.
static_assert(AudioMixer::kMaxVolume == AudioBackend::kVolumeSteps);

std::string SdlAudioBackend::name() const {
  if (device_) return "sdl (" + driver_ + ")";
  return opened_ ? "sdl (no device)" : "sdl (not open yet)";
}

void SdlAudioBackend::open() {
  if (opened_) return;
  // Set before the attempt, so a failed open is not tried again by a later call.
  opened_ = true;
  openDevice();
  // SDL opens devices paused; fill() is not called until this unpauses it.
  if (device_) SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioBackend::openDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_->warn("audio: SDL audio did not start ({}); the game plays silently", SDL_GetError());
    return;
  }
  // Set only after a successful init, and kept even if no device opens, so the destructor's quit
  // matches this init.
  ownsSubsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = kOutputChannels;
  want.samples = kBufferFrames;
  want.callback = &SdlAudioBackend::fill;
  // SDL keeps this raw pointer, so the backend must stay at the same address while the device is
  // open.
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
    // Uses the rate actually obtained, which may differ from kRate, for example 48000 instead of
    // 44100.
    mixer_.setOutputRate(have.freq);
    device_ = device;
  }
  driver_ = drv ? drv : "";
  log_->info("audio: device open on driver '{}' at {} Hz with {} voices", driver_, have.freq, kVoices);
}

void SDLCALL SdlAudioBackend::fill(void* self, Uint8* stream, int bytes) {
  auto* backend = static_cast<SdlAudioBackend*>(self);
  // A stereo 16-bit frame is 4 bytes, so a 4096-byte buffer asks for 1024 frames.
  const int frames = bytes / static_cast<int>(sizeof(std::int16_t) * kOutputChannels);
  backend->mixer_.mix(reinterpret_cast<std::int16_t*>(stream), frames);
}

// True before open() as well, when it is not yet known whether a device exists; false only once
// opening has failed.
bool SdlAudioBackend::needsSamples() const { return !opened_ || device_ != 0; }

void SdlAudioBackend::addClip(std::uint32_t clipId, std::shared_ptr<const PcmClip> samples) {
  Lock lock(device_);
  mixer_.addClip(clipId, std::move(samples));
}

void SdlAudioBackend::start(int voice, std::uint32_t clipId, bool loop, float volume, float pitch) {
  Lock lock(device_);
  mixer_.start(voice, clipId, loop, volumeStep(volume), pitch);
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

// Queries lock too, as the audio thread may be mixing at that moment.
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
