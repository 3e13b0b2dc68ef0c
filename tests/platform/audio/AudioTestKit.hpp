#pragma once
#include "support/ScratchDir.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/SilentAudioBackend.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/prefs/MemoryPrefStore.hpp"

namespace zibbly::audio_test {

using ScratchDir = zibbly::test::ScratchDir;

// ----- Building WAV files byte by byte -----

inline std::string le16(unsigned v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }
inline std::string le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

/// One RIFF chunk; `declared` overrides the size field (to fake a cut-off file).
inline std::string chunk(const std::string& id, const std::string& body, std::int64_t declared = -1) {
  std::string out = id + le32(declared < 0 ? std::uint32_t(body.size()) : std::uint32_t(declared)) + body;
  if (body.size() % 2) out += '\0';
  return out;
}

inline std::string fmtChunk(unsigned format, unsigned channels, std::uint32_t rate, unsigned bits) {
  const unsigned align = channels * bits / 8;
  return chunk("fmt ", le16(format) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits));
}

inline std::string riff(const std::string& chunks) {
  return "RIFF" + le32(std::uint32_t(4 + chunks.size())) + "WAVE" + chunks;
}

/// A 16-bit mono PCM file of `seconds` of a quiet square wave.
inline std::string pcmWav(double seconds, std::uint32_t rate = 8000) {
  const auto frames = static_cast<std::size_t>(seconds * rate + 0.5);
  std::string data;
  data.reserve(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) data += le16((i / 20) % 2 ? 0x0400 : 0xFC00);
  return riff(fmtChunk(1, 1, rate, 16) + chunk("data", data));
}

// ----- Building Ogg streams page by page (no audio in them: for the header reader) -----

inline std::string le64(std::uint64_t v) { return le32(std::uint32_t(v)) + le32(std::uint32_t(v >> 32)); }

inline std::uint32_t oggCrc(const std::string& bytes) {
  std::uint32_t crc = 0;
  for (char c : bytes) {
    crc ^= std::uint32_t(static_cast<unsigned char>(c)) << 24;
    for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

inline constexpr unsigned kFirstPage = 0x02, kLastPage = 0x04;
inline constexpr std::uint64_t kNoPosition = ~std::uint64_t{0};

/// One Ogg page holding `body` (under 255 * 255 bytes), its checksum filled in.
inline std::string oggPage(unsigned flags, std::uint64_t position, std::uint32_t serial, std::uint32_t sequence,
                           const std::string& body) {
  std::string lacing;
  std::size_t n = body.size();
  for (; n >= 255; n -= 255) lacing += char(255);
  lacing += char(n);
  std::string page = std::string("OggS") + '\0' + char(flags) + le64(position) + le32(serial) + le32(sequence) +
                     le32(0) + char(lacing.size()) + lacing + body;
  page.replace(22, 4, le32(oggCrc(page)));
  return page;
}

/// A Vorbis identification header: channels, rate, blocks of 256 and 2048.
inline std::string vorbisId(unsigned channels, std::uint32_t rate, std::uint32_t version = 0) {
  return std::string("\x01vorbis") + le32(version) + char(channels) + le32(rate) + le32(0) + le32(0) + le32(0) +
         char(0xB8) + char(1);
}

/// A Vorbis stream of header pages and two audio pages ending at `frames`
/// (the second one the stream's last), with no real audio in them.
inline std::string vorbisPages(unsigned channels, std::uint32_t rate, std::uint64_t frames, std::uint32_t serial = 7) {
  return oggPage(kFirstPage, 0, serial, 0, vorbisId(channels, rate)) +
         oggPage(0, 0, serial, 1, "\x03vorbis comments and setup") + oggPage(0, frames / 2, serial, 2, "audio") +
         oggPage(kLastPage, frames, serial, 3, "audio");
}

/// The game's own file of a sound.
inline std::string gameSound(const std::string& name) {
  return AssetLibrary::standard().read("sounds/" + name + ".ogg").value();
}

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::shared_ptr<spdlog::logger> quietLog() {
  return std::make_shared<spdlog::logger>("audio-test", std::make_shared<spdlog::sinks::null_sink_mt>());
}

/// An engine with an empty scene, a silent audio system reading sounds from
/// a scratch folder, and helpers to make clips and sources.
class AudioFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  AudioFixture() {
    auto backend = std::make_unique<SilentAudioBackend>();
    silent_ = backend.get();
    audio_ = &engine_.addSystem(std::make_unique<AudioSystem>(std::move(backend)));
    audio_->setAssetDir(dir_.path());
    engine_.registerScene("T", [](Engine&) {});
    engine_.loadSceneNow("T");
  }

  /// Writes a clip of `seconds` into the scratch assets and loads it.
  AudioClip clip(const std::string& name, double seconds) {
    writeFile(dir_.path() / "sounds" / (name + ".wav"), pcmWav(seconds));
    return audio_->loadClip(name);
  }

  /// A live source on a new root object (or under `parent`).
  AudioSource& source(const std::string& objectName, const AudioClip& main = {}, GameObject* parent = nullptr) {
    GameObject& obj = engine_.scene().createObject(objectName, parent);
    AudioSource& src = obj.addComponent<AudioSource>();
    src.clip = main;
    return src;
  }

  void frames(int n, double realSeconds = kFrame) {
    for (int i = 0; i < n; ++i) engine_.runFrame(realSeconds);
  }

  ScratchDir dir_;
  Engine engine_{std::make_unique<MemoryPrefStore>(), quietLog()};
  SilentAudioBackend* silent_ = nullptr;
  AudioSystem* audio_ = nullptr;
};

}  // namespace zibbly::audio_test
