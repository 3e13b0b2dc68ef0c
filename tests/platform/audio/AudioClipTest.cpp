// Loading clips: durations come from SDL's WAV decoder (the one the mixer
// plays with), so the silent backend knows them too; anything it cannot read
// is refused with an error that names the file.

#include <gtest/gtest.h>

#include <optional>

#include "AudioTestKit.hpp"
#include "platform/assets/SpriteLibrary.hpp"
#include "platform/audio/WavInfo.hpp"

namespace zibbly {
namespace {

using namespace audio_test;

struct HeaderCase {
  const char* label;
  std::string bytes;
  std::optional<double> duration;  // nullopt: must be refused
};

// The sub-format GUID after its format code: KSDATAFORMAT_SUBTYPE_xxx.
const std::string kGuidTail("\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 14);

std::vector<HeaderCase> headerCases() {
  const std::string second16 = std::string(8000 * 2, '\x01');  // 1 s of 16-bit mono at 8 kHz
  std::string extensible = le16(0xFFFE) + le16(1) + le32(8000) + le32(16000) + le16(2) + le16(16) + le16(22) +
                           le16(16) + le32(4) + le16(1) + kGuidTail;
  std::string extensibleAdpcm = extensible;
  extensibleAdpcm[24] = 2;
  return {
      {"plain", pcmWav(0.5), 0.5},
      {"stereo 44.1 kHz", riff(fmtChunk(1, 2, 44100, 16) + chunk("data", std::string(44100, '\0'))), 0.25},
      {"float", riff(fmtChunk(3, 1, 8000, 32) + chunk("data", std::string(8000 * 4, '\0'))), 1.0},
      {"odd-sized chunk before data is padded",
       riff(fmtChunk(1, 1, 8000, 16) + chunk("LIST", "abc") + chunk("data", second16)), 1.0},
      {"data before fmt", riff(chunk("data", second16) + fmtChunk(1, 1, 8000, 16)), std::nullopt},
      {"extensible PCM", riff(chunk("fmt ", extensible) + chunk("data", second16)), 1.0},
      {"cut off: counts the bytes present",
       riff(fmtChunk(1, 1, 8000, 16) + chunk("data", std::string(4000, '\0'), 16000)), 0.25},
      {"streamed size 0xFFFFFFFF", riff(fmtChunk(1, 1, 8000, 16) + chunk("data", second16, 0xFFFFFFFF)), 1.0},
      {"empty file", "", std::nullopt},
      {"text file", "hello, this is not a sound at all", std::nullopt},
      {"RIFF of another kind", "RIFF" + le32(4) + "AVI ", std::nullopt},
      {"no data chunk", riff(fmtChunk(1, 1, 8000, 16)), std::nullopt},
      {"no fmt chunk", riff(chunk("data", second16)), std::nullopt},
      {"short fmt chunk", riff(chunk("fmt ", le16(1) + le16(1)) + chunk("data", second16)), std::nullopt},
      {"ADPCM without its coefficients", riff(fmtChunk(2, 1, 8000, 4) + chunk("data", second16)), std::nullopt},
      {"extensible ADPCM without its coefficients", riff(chunk("fmt ", extensibleAdpcm) + chunk("data", second16)),
       std::nullopt},
      {"zero sample rate", riff(fmtChunk(1, 1, 0, 16) + chunk("data", second16)), std::nullopt},
      {"zero channels", riff(fmtChunk(1, 0, 8000, 16) + chunk("data", second16)), std::nullopt},
  };
}

TEST(AudioClipTest, HeaderGivesDurationOrRefusesNamingTheFile) {
  for (const HeaderCase& c : headerCases()) {
    SCOPED_TRACE(c.label);
    const std::string file = "sounds/case.wav";
    if (c.duration) {
      try {
        EXPECT_NEAR(WavInfo::read(c.bytes, file).duration, *c.duration, 1e-9);
      } catch (const AssetError& e) {
        ADD_FAILURE() << e.what();
      }
    } else {
      try {
        WavInfo::read(c.bytes, file);
        ADD_FAILURE() << "accepted";
      } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
      }
    }
  }
}

TEST(AudioClipTest, GameSoundsLoadWithTheirDurations) {
  AudioSystem audio(std::make_unique<SilentAudioBackend>());
  audio.setAssets(AssetLibrary::standard());
  const std::pair<const char*, double> sounds[] = {
      {"jump", 0.15},       {"flight", 1.5}, {"platform_fall", 0.35}, {"coin", 0.32},
      {"shield", 2.0},      {"crush", 0.4},  {"explosion", 0.5},      {"enemy_loop", 2.0},
      {"menu_effect", 4.0}, {"click", 0.05}, {"music", 60.9524},
  };
  for (const auto& [name, seconds] : sounds) {
    const AudioClip clip = audio.loadClip(name);
    EXPECT_EQ(clip.name, name);
    EXPECT_NEAR(clip.duration, seconds, 1e-4) << name;
    EXPECT_TRUE(clip);
  }
  // A second load is the same clip, not a second copy of the samples.
  EXPECT_EQ(audio.loadClip("coin").id, audio.loadClip("coin").id);
  EXPECT_NE(audio.loadClip("coin").id, audio.loadClip("jump").id);
}

TEST(AudioClipTest, MissingOrBadNamesThrowAssetError) {
  ScratchDir dir;
  AudioSystem audio(std::make_unique<SilentAudioBackend>());
  audio.setAssetDir(dir.path());
  writeFile(dir.path() / "sounds" / "broken.wav", "not a wav");
  writeFile(dir.path() / "secret.wav", pcmWav(0.1));  // outside the sounds folder
  const struct {
    const char* name;
    std::string mentions;
  } cases[] = {
      {"nope", (dir.path() / "sounds" / "nope.wav").string()},
      {"broken", (dir.path() / "sounds" / "broken.wav").string()},
      {"../secret", "../secret"},
      {"a/b", "a/b"},
      {"", "''"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      audio.loadClip(c.name);
      ADD_FAILURE() << "loaded";
    } catch (const AssetError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace zibbly
