/*
 * Has SDL decode the whole sound just to measure it: the samples are freed at once, and the
 * decoded byte count gives the frames and duration.
 */
#include "platform/audio/WavInfo.hpp"

#include <SDL_audio.h>
#include <SDL_rwops.h>

#include "platform/assets/AssetLibrary.hpp"

namespace zibbly {

WavInfo WavInfo::read(std::string_view bytes, const std::string& file) {
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
    throw AssetError("unreadable sound '" + file + "': too large");
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_AudioSpec spec{};
  Uint8* samples = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close rw, on failure too.
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &samples, &length))
    throw AssetError("unreadable sound '" + file + "': " + SDL_GetError());
  SDL_FreeWAV(samples);
  // For 16-bit stereo this is 16 / 8 * 2 = 4, so 176400 bytes are 44100 frames.
  const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
  if (spec.freq <= 0 || frameBytes <= 0) throw AssetError("unreadable sound '" + file + "': bad format");
  WavInfo info;
  info.channels = spec.channels;
  info.sampleRate = spec.freq;
  info.frames = length / static_cast<std::uint32_t>(frameBytes);
  info.duration = static_cast<double>(info.frames) / spec.freq;
  return info;
}

}  // namespace zibbly
