// Reading sound files: the length comes from the header alone (Ogg Vorbis:
// its pages; WAV: SDL's own loader, the one the samples come from), so the
// silent backend knows it too; anything that is no playable sound is refused
// with an error that names the file; the samples, once decoded, last exactly
// that length.

#include <gtest/gtest.h>

#include <optional>

#include "AudioTestKit.hpp"
#include "platform/audio/SoundFile.hpp"

namespace zibbly {
namespace {

using namespace audio_test;

struct HeaderCase {
  const char* label;
  std::string bytes;
  std::optional<double> seconds;  // nullopt: must be refused
  int channels = 1;
};

// The sub-format GUID after its format code: KSDATAFORMAT_SUBTYPE_xxx.
const std::string kGuidTail("\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 14);

std::vector<HeaderCase> wavCases() {
  const std::string second16 = std::string(8000 * 2, '\x01');  // 1 s of 16-bit mono at 8 kHz
  std::string extensible = le16(0xFFFE) + le16(1) + le32(8000) + le32(16000) + le16(2) + le16(16) + le16(22) +
                           le16(16) + le32(4) + le16(1) + kGuidTail;
  std::string extensibleAdpcm = extensible;
  extensibleAdpcm[24] = 2;
  return {
      {"plain", pcmWav(0.5), 0.5},
      {"stereo 44.1 kHz", riff(fmtChunk(1, 2, 44100, 16) + chunk("data", std::string(44100, '\0'))), 0.25, 2},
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

std::vector<HeaderCase> oggCases() {
  const std::string two = vorbisPages(1, 8000, 16000);
  const std::string head = oggPage(kFirstPage, 0, 7, 0, vorbisId(1, 8000)) + oggPage(0, 0, 7, 1, "\x03vorbis");
  std::string notVorbis = vorbisId(1, 8000);
  notVorbis[6] = 'z';  // "vorbiz"
  std::string flipped = two;
  flipped[flipped.size() - 2] ^= 0x20;  // inside the last page's data: its checksum no longer holds
  return {
      {"the last page's position is the length", two, 2.0},
      {"stereo 44.1 kHz", vorbisPages(2, 44100, 44100), 1.0, 2},
      {"six channels are mixed down to two", vorbisPages(6, 48000, 24000), 0.5, 2},
      {"a page with no position keeps the one before",
       head + oggPage(0, 8000, 7, 2, "audio") + oggPage(kLastPage, kNoPosition, 7, 3, "rest"), 1.0},
      {"another stream's pages are passed over",
       head + oggPage(0, 12000, 7, 2, "audio") + oggPage(0, 999999, 9, 0, "other"), 1.5},
      {"a stream chained after the last page is not counted, even one with its serial number",
       two + vorbisPages(1, 8000, 80000, 7), 2.0},
      {"cut off inside a page: the whole pages count", two.substr(0, two.size() - 3), 1.0},
      {"headers only: no sound at all", head, 0.0},
      {"a damaged page", flipped, std::nullopt},
      {"bytes that are not a page after the first", head + "OggX" + std::string(40, '\0'), std::nullopt},
      {"the first page cut off", two.substr(0, 20), std::nullopt},
      {"the first page not marked as the first",
       oggPage(0, 0, 7, 0, vorbisId(1, 8000)) + oggPage(kLastPage, 8000, 7, 1, "audio"), std::nullopt},
      {"not Vorbis", oggPage(kFirstPage, 0, 7, 0, notVorbis), std::nullopt},
      {"an unknown Vorbis version", oggPage(kFirstPage, 0, 7, 0, vorbisId(1, 8000, 1)), std::nullopt},
      {"no channels", vorbisPages(0, 8000, 8000), std::nullopt},
      {"no rate", vorbisPages(1, 0, 8000), std::nullopt},
      {"longer than ten minutes", vorbisPages(1, 8000, 8000ull * 601), std::nullopt},
  };
}

TEST(SoundFileTest, TheHeaderGivesTheLengthOrTheFileIsRefusedByName) {
  for (const auto& [format, cases] : {std::pair{"wav", wavCases()}, std::pair{"ogg", oggCases()}}) {
    for (const HeaderCase& c : cases) {
      SCOPED_TRACE(std::string(format) + ": " + c.label);
      const std::string file = std::string("sounds/case.") + format;
      try {
        const SoundFile sound = SoundFile::open(c.bytes, file);
        ASSERT_TRUE(c.seconds) << "accepted";
        EXPECT_NEAR(sound.seconds(), *c.seconds, 1e-9);
        EXPECT_EQ(sound.channels(), c.channels);
      } catch (const AssetError& e) {
        EXPECT_FALSE(c.seconds) << e.what();
        EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
      }
    }
  }
}

TEST(SoundFileTest, DecodingGivesExactlyTheLengthTheHeaderSaid) {
  // A game sound, decoded in slices as the audio system does it.
  SoundFile jump = SoundFile::open(gameSound("jump"), "jump.ogg");
  EXPECT_FALSE(jump.decoded()) << "opening decodes nothing";
  EXPECT_EQ(jump.samples()->samples.size(), 0u);
  int slices = 0;
  while (!jump.decode(512)) ++slices;
  EXPECT_GT(slices, 4);
  EXPECT_EQ(jump.samples()->frames(), jump.frames());
  EXPECT_EQ(jump.error(), "");
  const auto& s = jump.samples()->samples;
  EXPECT_GT(*std::max_element(s.begin(), s.end()), 3000) << "a real sound, not silence";

  // Cut short after its header was read: what is missing is silence, said in error().
  std::string music = gameSound("music");
  SoundFile cut = SoundFile::open(music.substr(0, music.size() / 2), "music.ogg");
  EXPECT_GT(cut.seconds(), 25.0);
  EXPECT_LT(cut.seconds(), 35.0);
  while (!cut.decode(1 << 16)) {
  }
  EXPECT_EQ(cut.samples()->frames(), cut.frames());

  // Pages that read well but hold no Vorbis audio: silence of the stated length.
  SoundFile empty = SoundFile::open(vorbisPages(1, 8000, 4000), "empty.ogg");
  EXPECT_TRUE(empty.decode(100));
  EXPECT_NE(empty.error(), "");
  EXPECT_EQ(empty.samples()->frames(), 4000u);

  // A WAV is decoded as it is opened: 8-bit unsigned stereo at 11025 Hz, two frames.
  const SoundFile wav = SoundFile::open(
      riff(fmtChunk(1, 2, 11025, 8) + chunk("data", std::string{'\x80', '\xFF', '\x00', '\x80'})), "w.wav");
  EXPECT_TRUE(wav.decoded());
  const PcmClip& pcm = *wav.samples();
  EXPECT_EQ(pcm.rate, 11025);
  EXPECT_EQ(pcm.channels, 2);
  ASSERT_EQ(pcm.samples.size(), 4u);
  EXPECT_EQ(pcm.samples[0], 0);
  EXPECT_GT(pcm.samples[1], 32000);
  EXPECT_LT(pcm.samples[2], -32000);
  EXPECT_EQ(pcm.samples[3], 0);
}

TEST(AudioClipTest, GameSoundsLoadWithTheirDurations) {
  AudioSystem audio(std::make_unique<SilentAudioBackend>());
  audio.setAssets(AssetLibrary::standard());
  // The effects carry 30 ms of silence around them (tools/gen_sounds).
  const std::pair<const char*, double> sounds[] = {
      {"jump", 0.18},       {"flight", 1.53}, {"platform_fall", 0.38}, {"coin", 0.35},
      {"shield", 2.0},      {"crush", 0.43},  {"explosion", 0.53},     {"enemy_loop", 2.0},
      {"menu_effect", 4.0}, {"click", 0.08},  {"music", 60.9524},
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
  writeFile(dir.path() / "sounds" / "broken2.ogg", "OggS but not really");
  writeFile(dir.path() / "secret.wav", pcmWav(0.1));  // outside the sounds folder
  const struct {
    const char* name;
    std::string mentions;
  } cases[] = {
      {"nope", (dir.path() / "sounds" / "nope.ogg").string()},
      {"broken", (dir.path() / "sounds" / "broken.wav").string()},
      {"broken2", (dir.path() / "sounds" / "broken2.ogg").string()},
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
