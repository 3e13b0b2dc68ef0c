#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace zibbly {

/// What a WAV file holds, as SDL's own WAV loader (SDL_LoadWAV_RW) reads it:
/// the same decoder the mixer plays it with, so a file the silent backend
/// accepts is one the mixer can play, with the same length.
struct WavInfo {
  int channels = 0;
  int sampleRate = 0;
  /// Sample frames decoded (a cut-off data chunk counts what is there).
  std::uint64_t frames = 0;
  /// frames / sampleRate, in seconds.
  double duration = 0.0;

  /// Decodes the bytes of a WAV file. Throws AssetError naming `file` (the
  /// name used in messages) if SDL cannot read them as a WAV sound.
  static WavInfo read(std::string_view bytes, const std::string& file);
};

}  // namespace zibbly
