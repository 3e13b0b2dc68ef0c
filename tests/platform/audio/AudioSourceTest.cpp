// AudioSource against the silent backend: the engine keeps the playing state
// and the position itself, so these hold for the mixer backend as well.

#include <gtest/gtest.h>

#include <functional>

#include "AudioTestKit.hpp"

namespace zibbly {
namespace {

using namespace audio_test;
using AudioSourceTest = AudioFixture;

// Positions are compared with this slack in seconds. It is far smaller than one frame (1/60 s,
// about 0.0167), so a position that is a single frame off still fails.
constexpr float kTol = 1e-4f;

// Follows one source through its whole cycle and checks two things at each step: what the source
// reports and what voice 0 of the silent backend was told. The fixture is new for each test, so
// the first sound started lands on voice 0.
TEST_F(AudioSourceTest, PlayPauseUnPauseStop) {
  AudioSource& src = source("Radio", clip("tune", 2.0));
  EXPECT_FALSE(src.isPlaying());
  src.play();
  EXPECT_TRUE(src.isPlaying());
  EXPECT_TRUE(silent_->voice(0).playing);
  frames(30);
  EXPECT_NEAR(src.time(), 0.5f, kTol);

  src.pause();
  EXPECT_FALSE(src.isPlaying());
  EXPECT_TRUE(silent_->voice(0).paused);
  frames(30);
  EXPECT_NEAR(src.time(), 0.5f, kTol) << "a paused clip keeps its place";

  src.unPause();
  EXPECT_TRUE(src.isPlaying());
  EXPECT_FALSE(silent_->voice(0).paused);
  // 15 frames add 0.25 s to the 0.5 s held. Had the 30 paused frames counted, the position would
  // be 1.25 s.
  frames(15);
  EXPECT_NEAR(src.time(), 0.75f, kTol);

  src.play();  // restarts the same main clip, on the same voice
  EXPECT_NEAR(src.time(), 0.0f, kTol);
  EXPECT_EQ(silent_->playingVoices(), 1);
  src.pause();
  src.play();
  EXPECT_TRUE(src.isPlaying()) << "play() after pause() starts unpaused";

  src.stop();
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(src.time(), 0.0f);
  EXPECT_EQ(silent_->playingVoices(), 0);
  // stop() clears the pause as well as the position, so unPause() must find nothing to bring back.
  src.unPause();
  EXPECT_FALSE(src.isPlaying()) << "nothing to resume after stop()";
}

// The same checks run at a frozen, slow, normal and fast game clock. Each scale must give the same
// positions, because the sound moves by the real seconds passed to runFrame.
TEST_F(AudioSourceTest, PositionFollowsRealTimeNotTheTimeScale) {
  const AudioClip tune = clip("tune", 10.0);
  for (float scale : {0.0f, 0.25f, 1.0f, 3.0f}) {
    SCOPED_TRACE(scale);
    ASSERT_TRUE(engine_.clock().setTimeScale(scale));
    AudioSource& src = source("Radio", tune);
    src.play();
    frames(30);
    EXPECT_NEAR(src.time(), 0.5f, kTol);
    // A long stall is clamped for the game (1/3 s) but not for the sound.
    frames(1, 0.5);
    // 0.5 s from the 30 frames plus the whole 0.5 s stall. Using the game's clamped step would
    // give about 0.83 s.
    EXPECT_NEAR(src.time(), 1.0f, kTol);
    // Removes the source and runs a frame before the next scale, so that no sound is left over
    // from one round to the next.
    engine_.scene().destroy(src.gameObject());
    frames(1);
  }
}

TEST_F(AudioSourceTest, NonLoopingClipEndsAndLoopingOneWraps) {
  const AudioClip coin = clip("coin", 0.32);  // 19.2 frames long
  AudioSource& once = source("Once", coin);
  AudioSource& looped = source("Looped", coin);
  looped.loop = true;
  once.play();
  looped.play();
  // After 19 frames the position is 0.3167 s, just inside the 0.32 s clip. The 20th frame takes it
  // to 0.3333 s, where the plain source ends and the looping one wraps.
  frames(19);
  EXPECT_TRUE(once.isPlaying());
  frames(1);
  EXPECT_FALSE(once.isPlaying());
  EXPECT_EQ(once.time(), 0.0f);
  EXPECT_EQ(silent_->playingVoices(), 1) << "the ended voice is released";
  frames(5);
  EXPECT_TRUE(looped.isPlaying());
  // Wrapping keeps the part of the frame that ran past the end: 25 frames are 0.4167 s, less one
  // clip length is 0.0967 s. Starting again from exactly zero would lose 0.0133 s on each such
  // wrap and let the loop drift.
  EXPECT_NEAR(looped.time(), 25.0f / 60.0f - 0.32f, kTol);
  frames(600);  // ten seconds: many wraps, still inside the clip
  EXPECT_TRUE(looped.isPlaying());
  // 625 frames in all are about 10.417 s, or 32 full passes and a part. The position may be 0 but
  // must stay below the clip's length.
  EXPECT_GE(looped.time(), 0.0f);
  EXPECT_LT(looped.time(), 0.32f);
}

// A sound at pitch 2 goes through its clip twice as fast and ends in half
// the time; the backend is told the pitch; the source's own pitch and a
// one-shot's multiply.
TEST_F(AudioSourceTest, ASoundAtAPitchGoesThroughItsClipThatMuchFaster) {
  const AudioClip tune = clip("tune", 1.0);
  AudioSource& src = source("Radio", tune);
  src.pitch = 2.0f;
  // The order of these two starts decides the voices checked below: the main clip takes voice 0
  // and the one-shot voice 1.
  src.play();
  src.playOneShot(tune, 1.0f, 0.5f);  // 2 x 0.5: as recorded
  EXPECT_FLOAT_EQ(silent_->voice(0).pitch, 2.0f);
  EXPECT_FLOAT_EQ(silent_->voice(1).pitch, 1.0f);
  frames(15);
  EXPECT_NEAR(src.time(), 0.5f, kTol) << "a quarter second of real time is half of the clip";
  // 31 frames are 0.517 s of real time, or 1.033 s of the clip at pitch 2. The extra frame past
  // the exact half second keeps rounding from deciding whether the clip has ended.
  frames(16);
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(silent_->playingVoices(), 1) << "the one-shot at its own pitch plays on";
  // Brings the one-shot to 62 frames, 1.033 s at pitch 1, so it too is past its 1 s end.
  frames(31);
  EXPECT_EQ(silent_->playingVoices(), 0);
}

// A row of quick starts climbs the variation's scale, stays on its top, and
// starts again from the foot after a pause; the spread stays within its
// semitones either way of that.
TEST_F(AudioSourceTest, QuickStartsClimbTheVariationAndAPauseStartsItAgain) {
  // The clip lasts only 6 frames, so in the 12-frame gaps below the previous sound is already
  // over. The climb depends on the time between starts and not on a sound still playing.
  AudioSource& src = source("Chime", clip("coin", 0.1));
  src.variation.climb = {0, 2, 4};
  src.variation.climbWindow = 0.4;
  struct Start {
    int framesBefore;
    float semitones;
  };
  // The window of 0.4 s is 24 frames and counts from the previous start, not from the first of the
  // row. The fourth start comes 36 frames after the first but only 12 after the third, so it stays
  // on the top step of 4. The gap of 30 frames is too long and falls back to 0, and the quick
  // start after it climbs to 2 again.
  const Start starts[] = {{0, 0}, {12, 2}, {12, 4}, {12, 4}, {30, 0}, {6, 2}};
  for (const Start& st : starts) {
    SCOPED_TRACE(st.semitones);
    frames(st.framesBefore);
    src.play();
    EXPECT_NEAR(silent_->voice(0).pitch, PitchVariation::rateOf(st.semitones), 1e-5f);
  }
  src.variation.spread = 0.5f;
  for (int i = 0; i < 20; ++i) {
    // 30 frames are longer than the climb window, so each start is back on the foot of the scale
    // and only the spread of half a semitone either way can move the pitch. The exact pitch is
    // left open and only its bounds are checked.
    frames(30);
    src.play();
    EXPECT_LE(silent_->voice(0).pitch, PitchVariation::rateOf(0.5f) + 1e-5f);
    EXPECT_GE(silent_->voice(0).pitch, PitchVariation::rateOf(-0.5f) - 1e-5f);
  }
}

TEST_F(AudioSourceTest, OneShotsOverlapLeaveTheMainClipAloneAndStopSilencesThem) {
  const AudioClip jump = clip("jump", 1.0);
  AudioSource& src = source("Player", clip("hum", 5.0));
  src.playOneShot(jump);
  frames(6);
  src.playOneShot(jump, 0.5f);
  EXPECT_EQ(silent_->playingVoices(), 2) << "the second one-shot overlaps the first";
  EXPECT_FALSE(src.isPlaying()) << "one-shots are not the main clip";

  src.play();
  src.playOneShot(jump);
  EXPECT_EQ(src.clip.name, "hum");
  // Two early one-shots, the main clip and the third one-shot: starting the main clip neither cuts
  // nor reuses the voice of a one-shot.
  EXPECT_EQ(silent_->playingVoices(), 4);
  frames(60);  // the one-shots (1 s) have ended, the main clip (5 s) has not
  // The second and third one-shots have run exactly 60 frames, their full 1 s, and must already
  // count as ended.
  EXPECT_EQ(silent_->playingVoices(), 1);
  EXPECT_TRUE(src.isPlaying());
  EXPECT_NEAR(src.time(), 1.0f, kTol);

  src.stop();
  // The backend and the audio system each count voices. Both are checked here and in the next
  // test, so that neither side keeps a voice the other has let go.
  EXPECT_EQ(silent_->playingVoices(), 0);
  EXPECT_EQ(audio_->playingVoices(), 0);
}

// Each case ends a source's life in its own way and must silence both its main clip and its
// one-shot. Two of the cases destroy the source, so after act() only the voice counts are read and
// src is not touched again.
TEST_F(AudioSourceTest, SoundsStopWhenTheSourceStopsBeingLive) {
  const AudioClip hum = clip("hum", 5.0);
  const AudioClip jump = clip("jump", 1.0);
  const struct {
    const char* how;
    std::function<void(AudioSource&, GameObject& parent)> act;
  } cases[] = {
      {"object deactivated", [](AudioSource& s, GameObject&) { s.gameObject().setActive(false); }},
      {"parent deactivated", [](AudioSource&, GameObject& p) { p.setActive(false); }},
      {"component disabled", [](AudioSource& s, GameObject&) { s.setEnabled(false); }},
      {"object destroyed", [this](AudioSource& s, GameObject&) { engine_.scene().destroy(s.gameObject()); }},
      {"component destroyed", [this](AudioSource& s, GameObject&) { engine_.scene().destroy(s); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    GameObject& parent = engine_.scene().createObject("Parent");
    AudioSource& src = source("Enemy", hum, &parent);
    // Looping keeps the main clip from ending by itself, and the 1 s one-shot far outlasts these
    // few frames, so a count of zero can only come from the act.
    src.loop = true;
    src.play();
    src.playOneShot(jump);
    frames(3);
    ASSERT_EQ(silent_->playingVoices(), 2);
    c.act(src, parent);
    frames(1);
    EXPECT_EQ(silent_->playingVoices(), 0);
    EXPECT_EQ(audio_->playingVoices(), 0);
    engine_.scene().destroy(parent);
    frames(1);
  }

  // Calls on a source that is not live do nothing.
  AudioSource& off = source("Off", hum);
  off.gameObject().setActive(false);
  off.play();
  off.playOneShot(jump);
  EXPECT_FALSE(off.isPlaying());
  EXPECT_EQ(audio_->playingVoices(), 0);
  // One for each of the five cases above. The play() on the inactive source is not counted.
  EXPECT_EQ(audio_->playCount("hum"), 5);
}

TEST_F(AudioSourceTest, PlayOnEnableRestartsEachTimeTheSourceBecomesLive) {
  const AudioClip hum = clip("hum", 2.0);
  // The callback runs later, when the scene loads, so it holds its own copy of the clip.
  engine_.registerScene("Level", [hum](Engine& e) {
    GameObject& enemy = e.scene().createObject("Enemy");
    AudioSource& s = enemy.addComponent<AudioSource>();
    s.clip = hum;
    s.loop = true;
    s.playOnEnable = true;
  });
  engine_.loadSceneNow("Level");
  AudioSource& src = *engine_.scene().find("Enemy")->getComponent<AudioSource>();
  EXPECT_TRUE(src.isPlaying()) << "plays from the scene's load";
  frames(30);
  EXPECT_NEAR(src.time(), 0.5f, kTol);

  src.gameObject().setActive(false);
  EXPECT_FALSE(src.isPlaying());
  src.gameObject().setActive(true);
  EXPECT_TRUE(src.isPlaying());
  EXPECT_EQ(src.time(), 0.0f);

  // Moves the position off zero first; otherwise the zero after re-enabling would not show a
  // restart. Disabling and enabling with no frame between must still count as becoming live again.
  frames(30);
  src.setEnabled(false);
  src.setEnabled(true);
  EXPECT_TRUE(src.isPlaying());
  EXPECT_EQ(src.time(), 0.0f);

  // Clones made from an inactive template start their hum as they appear.
  src.gameObject().setActive(false);
  GameObject& copy = engine_.scene().instantiate(src.gameObject(), Vec3(1, 0, 0));
  EXPECT_FALSE(copy.getComponent<AudioSource>()->isPlaying());
  copy.setActive(true);
  EXPECT_TRUE(copy.getComponent<AudioSource>()->isPlaying());
  // The scene's load, the reactivation, the re-enabling and the activated clone. Instantiating the
  // inactive object adds none.
  EXPECT_EQ(audio_->playCount("hum"), 4);
}

// A voice's volume is the source's volume times the scale given to its one-shot, with a main clip
// at scale 1. With the source at 0.2 and a one-shot at 0.5, the device gets 0.1.
TEST_F(AudioSourceTest, VolumeAndMuteApplyToEverySoundOfTheSource) {
  const AudioClip jump = clip("jump", 1.0);
  AudioSource& src = source("Player", clip("hum", 5.0));
  AudioSource& other = source("Other");
  src.play();                   // voice 0
  src.playOneShot(jump, 0.5f);  // voice 1
  other.playOneShot(jump);      // voice 2
  EXPECT_FLOAT_EQ(silent_->voice(0).volume, 1.0f);
  EXPECT_FLOAT_EQ(silent_->voice(1).volume, 0.5f);

  src.setVolume(0.5f);
  EXPECT_FLOAT_EQ(src.getVolume(), 0.5f);
  EXPECT_FLOAT_EQ(silent_->voice(0).volume, 0.5f) << "applies at once";
  EXPECT_FLOAT_EQ(silent_->voice(1).volume, 0.25f) << "also to a playing one-shot";
  EXPECT_FLOAT_EQ(silent_->voice(2).volume, 1.0f) << "other sources keep theirs";

  src.volume = 0.2f;  // a plain field write reaches the device next frame
  frames(1);
  EXPECT_FLOAT_EQ(silent_->voice(0).volume, 0.2f);
  EXPECT_FLOAT_EQ(silent_->voice(1).volume, 0.1f);

  src.mute = true;
  frames(1);
  EXPECT_EQ(silent_->voice(0).volume, 0.0f);
  EXPECT_EQ(silent_->voice(1).volume, 0.0f);
  EXPECT_TRUE(src.isPlaying()) << "muted is still playing";
  src.mute = false;
  frames(1);
  // Muting leaves the volume field alone, so the old 0.2 comes back without being set again.
  EXPECT_FLOAT_EQ(silent_->voice(0).volume, 0.2f);

  // NaN compares false with every number, so a clamp built on comparisons can let it through. It
  // must come out as silence.
  const struct { float set, expect; } clamps[] = {{3.0f, 1.0f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}};
  for (auto c : clamps) {
    src.setVolume(c.set);
    EXPECT_EQ(src.getVolume(), c.expect) << c.set;
    EXPECT_EQ(silent_->voice(0).volume, c.expect) << c.set;
  }
  src.setVolume(0.5f);
  src.playOneShot(jump, 4.0f);
  // The cap applies to the product, 0.5 x 4 = 2, which becomes 1. Capping the scale first would
  // give only 0.5.
  EXPECT_FLOAT_EQ(silent_->voice(3).volume, 1.0f) << "a loud scale is capped at full volume";
}

TEST_F(AudioSourceTest, ABusScalesAndSilencesItsSoundsAtOnceWithoutStoppingThem) {
  const AudioClip jump = clip("jump", 1.0);
  AudioSource& music = source("Music", clip("music", 60.0));
  music.bus = AudioBus::Music;
  music.volume = 0.5f;
  AudioSource& fx = source("Player", clip("hum", 5.0));
  music.play();                // voice 0
  fx.play();                   // voice 1
  fx.playOneShot(jump, 0.5f);  // voice 2

  audio_->setBusVolume(AudioBus::Effects, 0.5f);
  // The bus is one more factor: 1 x 0.5 for the main clip, and 0.5 x 0.5 = 0.25 for the one-shot
  // below. No frame runs between the call and the check.
  EXPECT_FLOAT_EQ(silent_->voice(1).volume, 0.5f) << "at once, not a frame late";
  EXPECT_FLOAT_EQ(silent_->voice(2).volume, 0.25f) << "a one-shot too";
  EXPECT_FLOAT_EQ(silent_->voice(0).volume, 0.5f) << "the other bus is untouched";

  audio_->setBusMuted(AudioBus::Effects, true);
  EXPECT_EQ(silent_->voice(1).volume, 0.0f);
  EXPECT_EQ(silent_->voice(2).volume, 0.0f);
  fx.playOneShot(jump);  // voice 3: started on a silent bus, silent from its first sample
  EXPECT_EQ(silent_->voice(3).volume, 0.0f);
  frames(30);
  EXPECT_TRUE(fx.isPlaying()) << "a muted bus stops nothing";
  EXPECT_NEAR(fx.time(), 0.5f, kTol);
  EXPECT_FLOAT_EQ(audio_->busVolume(AudioBus::Effects), 0.5f) << "the mute keeps the volume";
  audio_->setBusMuted(AudioBus::Effects, false);
  EXPECT_FLOAT_EQ(silent_->voice(1).volume, 0.5f);

  // A source that moves to another bus follows it from the next frame, one-shots and all.
  fx.bus = AudioBus::Music;
  frames(1);
  // The Music bus is still at full volume, so the main clip goes from 0.5 to 1. The muting and
  // volume of the Effects bus no longer matter to it.
  EXPECT_FLOAT_EQ(silent_->voice(1).volume, 1.0f);
  EXPECT_FLOAT_EQ(silent_->voice(3).volume, 1.0f);
  audio_->setBusVolume(AudioBus::Music, 0.0f);
  for (int v : {0, 1, 2, 3}) EXPECT_EQ(silent_->voice(v).volume, 0.0f) << v;

  // Only the first entry names std::pair, because the list's element type is deduced from it; bare
  // braces give the compiler nothing to deduce from.
  for (auto [set, expect] : {std::pair{3.0f, 1.0f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}}) {
    audio_->setBusVolume(AudioBus::Effects, set);
    EXPECT_EQ(audio_->busVolume(AudioBus::Effects), expect) << set;
  }
}

// What a full-screen ad asks of the game's sound: a paused bus holds each of
// its sounds where it is, one started meanwhile waits at its start, and they
// go on from there when it resumes, except one its own source paused.
TEST_F(AudioSourceTest, APausedBusHoldsItsSoundsWhereTheyAreUntilItResumes) {
  const AudioClip blip = clip("blip", 0.2);
  AudioSource& music = source("Music", clip("music", 60.0));
  music.bus = AudioBus::Music;
  AudioSource& hum = source("Hum", clip("hum", 5.0));
  AudioSource& radio = source("Radio", clip("tune", 5.0));
  music.play();  // voice 0
  hum.play();    // voice 1
  radio.play();  // voice 2
  frames(30);
  // Paused by its source before its bus is paused as well. The two holds are separate, and a voice
  // sounds only when neither is in force.
  radio.pause();
  audio_->setBusPaused(AudioBus::Music, true);
  audio_->setBusPaused(AudioBus::Effects, true);
  EXPECT_TRUE(silent_->voice(0).paused) << "at once";
  EXPECT_TRUE(silent_->voice(1).paused);
  hum.playOneShot(blip);  // voice 3
  EXPECT_TRUE(silent_->voice(3).playing && silent_->voice(3).paused) << "waits at its start";
  // Two seconds, ten times the length of the blip, so a one-shot that kept counting while held
  // would be long gone.
  frames(120);
  EXPECT_NEAR(music.time(), 0.5f, kTol);
  EXPECT_NEAR(hum.time(), 0.5f, kTol);
  EXPECT_TRUE(hum.isPlaying()) << "held, not stopped";
  EXPECT_TRUE(silent_->voice(3).playing) << "a one-shot does not run out while held";

  audio_->setBusPaused(AudioBus::Music, false);
  EXPECT_FALSE(silent_->voice(0).paused);
  frames(30);
  EXPECT_NEAR(music.time(), 1.0f, kTol);
  EXPECT_NEAR(hum.time(), 0.5f, kTol) << "the other bus still holds";
  audio_->setBusPaused(AudioBus::Effects, false);
  EXPECT_FALSE(silent_->voice(1).paused);
  EXPECT_FALSE(silent_->voice(3).paused);
  EXPECT_TRUE(silent_->voice(2).paused) << "paused by its own source";
  // 15 frames are 0.25 s, enough for the 12 frames of the blip that had waited at its start.
  frames(15);
  EXPECT_NEAR(hum.time(), 0.75f, kTol);
  EXPECT_FALSE(silent_->voice(3).playing) << "the one-shot played its 0.2 s after all";
  radio.unPause();
  EXPECT_FALSE(silent_->voice(2).paused);

  // A source that moves onto a paused bus is held from the next frame.
  audio_->setBusPaused(AudioBus::Music, true);
  hum.bus = AudioBus::Music;
  frames(1);
  EXPECT_TRUE(silent_->voice(1).paused);
  // The radio stayed on the Effects bus, so pausing Music does not reach it.
  EXPECT_FALSE(silent_->voice(2).paused);
}

// Each call asks for a different length, so the list shows which ones came through. Muting Effects
// or turning it down to zero stops a buzz, while a silent Music bus does not, and the total counts
// just the felt ones.
TEST_F(AudioSourceTest, BuzzesAreFeltOnlyWhileTheEffectsBusIsHeard) {
  std::vector<int> felt;
  audio_->setVibrator([&](int ms) { felt.push_back(ms); });
  audio_->vibrate(40);
  audio_->setBusMuted(AudioBus::Effects, true);
  audio_->vibrate(41);
  audio_->setBusMuted(AudioBus::Effects, false);
  audio_->setBusVolume(AudioBus::Music, 0.0f);
  audio_->vibrate(42);
  audio_->setBusVolume(AudioBus::Effects, 0.0f);
  audio_->vibrate(43);
  EXPECT_EQ(felt, (std::vector<int>{40, 42}));
  EXPECT_EQ(audio_->vibrations(), 2);
}

TEST_F(AudioSourceTest, PlayLogIsBoundedAndCountsAreTotals) {
  const AudioClip tap = clip("tap", 1.0);
  AudioSource& music = source("Music", clip("music", 60.0));
  music.loop = true;
  music.play();
  AudioSource& src = source("Player");
  frames(3);
  // All 300 start within one frame, so none can end by itself, and voices come free only by
  // cutting older one-shots.
  for (int i = 0; i < 300; ++i) src.playOneShot(tap);
  EXPECT_EQ(audio_->playingVoices(), AudioSystem::kVoices) << "the oldest one-shots give way";
  EXPECT_TRUE(music.isPlaying()) << "a main clip is never cut for a one-shot";

  const auto& log = audio_->playLog();
  // Checked with ASSERT because reading front() or back() of an empty log would be undefined.
  ASSERT_EQ(log.size(), AudioSystem::kPlayLogSize);
  EXPECT_EQ(audio_->playCount("tap"), 300);
  EXPECT_EQ(audio_->playCount("music"), 1);
  EXPECT_EQ(audio_->playCount("never"), 0);
  EXPECT_EQ(log.back().clip, "tap");
  EXPECT_EQ(log.back().source, "Player");
  EXPECT_TRUE(log.back().oneShot);
  // The log's time is the moment of the start: the three frames run before the loop, 0.05 s.
  EXPECT_NEAR(log.back().time, 3.0 / 60.0, 1e-9);
  EXPECT_EQ(log.front().clip, "tap") << "the music's entry has scrolled out";
}

TEST_F(AudioSourceTest, KeptAliveSourcesPlayOnAcrossSceneLoadsOthersStop) {
  AudioSource& music = source("Music", clip("music", 60.0));
  AudioSource& local = source("Local", clip("hum", 60.0));
  engine_.scene().keepAlive(music.gameObject());
  music.play();
  local.play();
  frames(30);
  engine_.loadScene("T");
  frames(1);
  EXPECT_EQ(audio_->playingVoices(), 1);
  EXPECT_TRUE(music.isPlaying());
  // The frame that switches scenes counts too: 30 frames before it and that one make 31, so the
  // music does not stall during a load.
  EXPECT_NEAR(music.time(), 31.0f / 60.0f, kTol);

  engine_.shutdown();
  // The kept-alive music was still playing, so it is the shutdown that silences it.
  EXPECT_EQ(silent_->playingVoices(), 0);
}

// Builds a bare engine instead of using the fixture, so no audio system is ever added. Playing
// then does nothing, while the volume is held by the source itself and still reads back.
TEST(AudioSourceNoSystemTest, CallsAreHarmlessWithoutAnAudioSystem) {
  Engine engine(std::make_unique<MemoryPrefStore>(), quietLog());
  engine.registerScene("T", [](Engine&) {});
  engine.loadSceneNow("T");
  AudioSource& src = engine.scene().createObject("X").addComponent<AudioSource>();
  src.clip = AudioClip{"jump", 1.0f, 12345};
  src.playOnEnable = true;
  src.play();
  src.playOneShot(src.clip);
  src.setVolume(0.3f);
  engine.runFrame(1.0 / 60);
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(src.time(), 0.0f);
  EXPECT_FLOAT_EQ(src.getVolume(), 0.3f);

  AudioSource detached;  // not on an object yet
  detached.play();
  EXPECT_FALSE(detached.isPlaying());
}

}  // namespace
}  // namespace zibbly
