#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/PcmClip.hpp"

namespace zibbly {

/// One sound file: what it holds, read when it is opened, and its samples,
/// decoded once. Two formats, told apart by their first bytes:
///
/// - Ogg Vorbis, what the game ships. Opening reads the stream's page
///   headers alone (channels, rate, length, each page's checksum), which
///   costs next to nothing; decode() then decodes the samples a slice at a
///   time, with stb_vorbis, whenever its owner has the time.
/// - WAV, through SDL's own loader, which decodes the whole file as it is
///   opened (for a WAV that is little more than a copy).
///
/// The samples come out as 16-bit, one or two channels (more are mixed down
/// to two), at the file's rate, and always exactly frames() long: a stream
/// that ends early is padded with silence, so a clip never lasts longer or
/// shorter than the length its header gave.
class SoundFile {
 public:
  /// Reads what `bytes` hold, keeping them for decode(). Throws AssetError
  /// naming `shown` (the file as messages name it) when they are no sound
  /// this can play: another format, a damaged or cut-off header, a page
  /// whose checksum fails, no channels or no rate.
  static SoundFile open(std::string bytes, const std::string& shown);

  SoundFile(SoundFile&&) noexcept;
  SoundFile& operator=(SoundFile&&) noexcept;
  ~SoundFile();

  /// Channels of the decoded samples (1 or 2).
  int channels() const;
  int rate() const;
  /// Sample frames: the length the file declares (Ogg: its last page's
  /// position; WAV: the frames SDL decodes).
  std::uint64_t frames() const;
  double seconds() const { return rate() > 0 ? static_cast<double>(frames()) / rate() : 0.0; }

  /// Decodes up to `maxFrames` more frames; true once every frame is there
  /// (at once for a WAV). A stream that fails part way is padded with
  /// silence and counts as decoded; error() says what went wrong.
  bool decode(std::size_t maxFrames);
  bool decoded() const;
  /// The samples decoded so far (all of them once decoded() is true).
  std::shared_ptr<PcmClip> samples() const;
  /// Why the samples fell short, or "" when nothing went wrong.
  const std::string& error() const;

 private:
  struct Impl;
  explicit SoundFile(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace zibbly
