#include "platform/audio/SoundFile.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include <SDL_audio.h>
#include <SDL_rwops.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "platform/assets/AssetLibrary.hpp"

namespace zibbly {

namespace {

// ----- Ogg pages -----

// The Ogg checksum: CRC-32 with the polynomial 0x04C11DB7, high bit first,
// no reflection, starting from 0.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t r = i << 24;
    for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    t[i] = r;
  }
  return t;
}();

std::uint32_t crcOf(const unsigned char* p, std::size_t n, std::uint32_t crc = 0) {
  for (std::size_t i = 0; i < n; ++i) crc = (crc << 8) ^ kCrcTable[((crc >> 24) ^ p[i]) & 0xFF];
  return crc;
}

std::uint64_t le(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

constexpr std::size_t kPageHeader = 27;  // up to the segment table
// Longer than any game sound: a header that claims more is taken as damaged
// rather than trusted with the memory its samples would need.
constexpr double kLongestSeconds = 600.0;
constexpr std::uint64_t kNoPosition = ~std::uint64_t{0};

struct Page {
  std::size_t body = 0;  // offset of the page's data
  std::size_t bodySize = 0;
  std::size_t end = 0;  // offset just past the page
  unsigned flags = 0;
  std::uint64_t position = 0;  // granule: samples decoded by the end of the page
  std::uint32_t serial = 0;
};

enum class PageRead { Ok, End, CutOff, Damaged };

PageRead readPage(const unsigned char* data, std::size_t size, std::size_t at, Page& page) {
  if (at == size) return PageRead::End;
  if (size - at < kPageHeader) return PageRead::CutOff;
  const unsigned char* h = data + at;
  if (std::memcmp(h, "OggS", 4) != 0 || h[4] != 0) return PageRead::Damaged;
  const std::size_t segments = h[26];
  if (size - at < kPageHeader + segments) return PageRead::CutOff;
  std::size_t body = 0;
  for (std::size_t i = 0; i < segments; ++i) body += h[kPageHeader + i];
  const std::size_t header = kPageHeader + segments;
  if (size - at - header < body) return PageRead::CutOff;
  // The checksum covers the whole page with its own field read as zero.
  static constexpr unsigned char kZero[4] = {0, 0, 0, 0};
  std::uint32_t crc = crcOf(h, 22);
  crc = crcOf(kZero, 4, crc);
  crc = crcOf(h + 26, header - 26 + body, crc);
  if (crc != static_cast<std::uint32_t>(le(h + 22, 4))) return PageRead::Damaged;
  page.body = at + header;
  page.bodySize = body;
  page.end = at + header + body;
  page.flags = h[5];
  page.position = le(h + 6, 8);
  page.serial = static_cast<std::uint32_t>(le(h + 14, 4));
  return PageRead::Ok;
}

struct VorbisHeader {
  int channels = 0;
  int rate = 0;
  std::uint64_t frames = 0;
};

// Walks the first logical stream's pages: its identification header gives
// the channels and the rate, its last page's position the length. A file
// cut off inside a page counts the pages it holds whole.
VorbisHeader readVorbisPages(const std::string& bytes, const std::string& shown) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  auto refuse = [&](const std::string& why) { return AssetError("unreadable sound '" + shown + "': " + why); };
  Page first;
  if (readPage(data, size, 0, first) != PageRead::Ok || !(first.flags & 0x02))
    throw refuse("not an Ogg stream, or its first page is damaged");
  // The identification header: packet type 1, "vorbis", version 0, then the
  // channels (one byte) and the rate (four), all on the first page.
  const unsigned char* id = data + first.body;
  if (first.bodySize < 30 || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0)
    throw refuse("an Ogg stream, but not Vorbis");
  VorbisHeader v;
  v.channels = id[11];
  const std::uint64_t rate = le(id + 12, 4);
  if (le(id + 7, 4) != 0 || v.channels == 0 || rate == 0 || rate > INT_MAX)
    throw refuse("a Vorbis header with no channels, no rate or an unknown version");
  v.rate = static_cast<int>(rate);
  std::size_t at = first.end;
  Page page = first;
  for (;;) {
    if (page.serial == first.serial) {
      if (page.position != kNoPosition) v.frames = page.position;
      if (page.flags & 0x04) break;  // the stream's last page
    }
    const PageRead r = readPage(data, size, at, page);
    if (r == PageRead::End || r == PageRead::CutOff) break;
    if (r == PageRead::Damaged) throw refuse("a damaged page at byte " + std::to_string(at));
    at = page.end;
  }
  if (static_cast<double>(v.frames) / v.rate > kLongestSeconds) throw refuse("longer than ten minutes");
  return v;
}

// ----- WAV through SDL -----

// Decodes a WAV to 16-bit samples at the file's rate, one or two channels.
// Returns an error message, or "" on success.
std::string decodeWav(const std::string& wav, PcmClip& out) {
  if (wav.size() > static_cast<std::size_t>(INT32_MAX)) return "too large";
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &data, &length)) return SDL_GetError();
  if (spec.freq <= 0 || spec.channels == 0) {
    SDL_FreeWAV(data);
    return "bad format";
  }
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

}  // namespace

struct SoundFile::Impl {
  std::string bytes;  // the Ogg file, until its samples are all decoded
  std::uint64_t frames = 0;
  std::shared_ptr<PcmClip> pcm = std::make_shared<PcmClip>();
  stb_vorbis* vorbis = nullptr;
  bool done = false;
  std::string error;

  ~Impl() {
    if (vorbis) stb_vorbis_close(vorbis);
  }
  // Ends the decoding with exactly `frames` frames.
  void finish() {
    if (vorbis) stb_vorbis_close(vorbis);
    vorbis = nullptr;
    pcm->samples.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(pcm->channels), 0);
    pcm->samples.shrink_to_fit();
    std::string().swap(bytes);
    done = true;
  }
};

SoundFile::SoundFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SoundFile::SoundFile(SoundFile&&) noexcept = default;
SoundFile& SoundFile::operator=(SoundFile&&) noexcept = default;
SoundFile::~SoundFile() = default;

SoundFile SoundFile::open(std::string bytes, const std::string& shown) {
  auto impl = std::make_unique<Impl>();
  if (bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0) {
    const VorbisHeader v = readVorbisPages(bytes, shown);
    impl->frames = v.frames;
    impl->pcm->channels = std::min(v.channels, 2);
    impl->pcm->rate = v.rate;
    impl->bytes = std::move(bytes);
    if (impl->frames == 0) impl->finish();
  } else {
    if (std::string err = decodeWav(bytes, *impl->pcm); !err.empty())
      throw AssetError("unreadable sound '" + shown + "': " + err);
    impl->frames = impl->pcm->frames();
    impl->done = true;
  }
  return SoundFile(std::move(impl));
}

int SoundFile::channels() const { return impl_->pcm->channels; }
int SoundFile::rate() const { return impl_->pcm->rate; }
std::uint64_t SoundFile::frames() const { return impl_->frames; }
bool SoundFile::decoded() const { return impl_->done; }
std::shared_ptr<PcmClip> SoundFile::samples() const { return impl_->pcm; }
const std::string& SoundFile::error() const { return impl_->error; }

bool SoundFile::decode(std::size_t maxFrames) {
  Impl& d = *impl_;
  if (d.done) return true;
  if (maxFrames == 0) return false;
  if (!d.vorbis) {
    int err = 0;
    d.vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(d.bytes.data()),
                                      static_cast<int>(std::min<std::size_t>(d.bytes.size(), INT_MAX)), &err, nullptr);
    if (!d.vorbis) {
      d.error = "the Vorbis stream cannot be decoded (stb_vorbis error " + std::to_string(err) + ")";
      d.finish();
      return true;
    }
    d.pcm->samples.reserve(static_cast<std::size_t>(d.frames) * static_cast<std::size_t>(d.pcm->channels));
  }
  const auto channels = static_cast<std::size_t>(d.pcm->channels);
  const std::size_t have = d.pcm->samples.size() / channels;
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(maxFrames, d.frames - have));
  // Slices small enough for stb's int count.
  const std::size_t slice = std::min<std::size_t>(want, static_cast<std::size_t>(INT_MAX) / channels);
  d.pcm->samples.resize((have + slice) * channels);
  const int got = stb_vorbis_get_samples_short_interleaved(
      d.vorbis, d.pcm->channels, d.pcm->samples.data() + have * channels, static_cast<int>(slice * channels));
  d.pcm->samples.resize((have + static_cast<std::size_t>(std::max(got, 0))) * channels);
  if (have + static_cast<std::size_t>(std::max(got, 0)) >= d.frames) {
    d.finish();
  } else if (got <= 0) {
    d.error = "the stream ends after " + std::to_string(have) + " of its " + std::to_string(d.frames) + " frames";
    d.finish();
  }
  return d.done;
}

}  // namespace zibbly
