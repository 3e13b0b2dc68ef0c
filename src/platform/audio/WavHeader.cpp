/*
 * Walks the chunks of a RIFF file, keeps the format fields and the size of the sample data, and
 * works out the length from them without reading a sample. Chunks other than fmt and data are
 * stepped over. The failures it detects end in an AssetError, so a returned header has nonzero
 * channels, rate and sample size.
 */
#include "platform/audio/WavHeader.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/render/SpriteLibrary.hpp"

namespace zibbly {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& why) {
  throw AssetError("unreadable sound '" + file.string() + "': " + why);
}

}  // namespace

WavHeader WavHeader::read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  const auto fileSize = std::filesystem::file_size(file, ec);
  // A directory can open as a stream on some platforms, so it is ruled out separately.
  if (!in || ec || std::filesystem::is_directory(file)) throw AssetError("missing sound '" + file.string() + "'");

  std::array<unsigned char, 12> riff{};
  if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()) || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
      std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
    fail(file, "not a RIFF/WAVE file");

  bool haveFmt = false, haveData = false;
  std::uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
  std::uint32_t rate = 0;
  std::uint64_t dataBytes = 0;
  std::uint64_t pos = riff.size();
  // The two chunks may come in either order, and the walk ends once both are seen. Fewer than 8
  // bytes left cannot hold another chunk header.
  while (!(haveFmt && haveData) && pos + 8 <= fileSize) {
    std::array<unsigned char, 8> head{};
    in.seekg(static_cast<std::streamoff>(pos));
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) break;
    const std::uint64_t size = le32(head.data() + 4);
    const std::uint64_t body = pos + 8;
    if (std::memcmp(head.data(), "fmt ", 4) == 0) {
      if (size < 16) fail(file, "fmt chunk too short");
      std::array<unsigned char, 26> fmt{};
      // 26 bytes reach just past the sub-format code at offset 24. A plain 16-byte chunk fills
      // only the first part and leaves the rest zero.
      const std::size_t want = std::min<std::uint64_t>(size, fmt.size());
      if (!in.read(reinterpret_cast<char*>(fmt.data()), static_cast<std::streamsize>(want)))
        fail(file, "fmt chunk cut short");
      format = le16(fmt.data());
      channels = le16(fmt.data() + 2);
      rate = le32(fmt.data() + 4);
      blockAlign = le16(fmt.data() + 12);
      bits = le16(fmt.data() + 14);
      // The extensible header names the real encoding in its sub-format GUID,
      // whose first two bytes are the plain format code.
      if (format == kFormatExtensible && want >= 26) format = le16(fmt.data() + 24);
      haveFmt = true;
    } else if (std::memcmp(head.data(), "data", 4) == 0) {
      // Writers that stream set the size to 0xFFFFFFFF; a cut-off file holds
      // less than it claims. Either way count only the bytes that are there.
      dataBytes = std::min<std::uint64_t>(size, fileSize - body);
      haveData = true;
    }
    // Counted from the chunk's start, however much of its body was read: a 5-byte body at 20 puts
    // the next chunk at 26. The 64-bit sum keeps a huge size from wrapping backwards.
    pos = body + size + (size & 1);  // chunks are padded to even sizes
  }

  if (!haveFmt) fail(file, "no fmt chunk");
  if (!haveData) fail(file, "no data chunk");
  if (format != kFormatPcm && format != kFormatFloat)
    fail(file, "encoding " + std::to_string(format) + " is not PCM or float");
  // The upper limit on the rate keeps the cast to int in range; the zero checks protect the
  // divisions below.
  if (channels == 0 || rate == 0 || rate > 0x7FFFFFFF || bits == 0 || blockAlign == 0)
    fail(file, "bad channel count, rate or sample size");

  WavHeader h;
  h.channels = channels;
  h.sampleRate = static_cast<int>(rate);
  h.bitsPerSample = bits;
  // A partial last frame is dropped: 10 bytes at 4 per frame give 2 frames.
  h.frames = dataBytes / blockAlign;
  h.duration = static_cast<double>(h.frames) / rate;
  return h;
}

}  // namespace zibbly
