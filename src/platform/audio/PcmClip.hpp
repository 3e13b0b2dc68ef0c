#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zibbly {

/// The samples of one decoded clip: signed 16-bit, interleaved, one or two
/// channels, at the file's own rate.
struct PcmClip {
  std::vector<std::int16_t> samples;
  int channels = 1;
  int rate = 44100;

  std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

}  // namespace zibbly
