#pragma once
#include <cstdint>
#include <filesystem>

namespace zibbly {

/// What the header of a PCM or float WAV file says about its samples.
struct WavHeader {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  /// Sample frames actually present (a truncated data chunk counts what is there).
  std::uint64_t frames = 0;
  /// frames / sampleRate, in seconds.
  double duration = 0.0;

  /// Reads the RIFF/WAVE header of `file`. Throws AssetError naming the file
  /// if it is missing, not a WAV file, lacks its fmt or data chunk, or uses
  /// an encoding other than integer PCM or IEEE float.
  static WavHeader read(const std::filesystem::path& file);
};

}  // namespace zibbly
