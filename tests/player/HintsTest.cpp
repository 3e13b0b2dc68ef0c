// The steering hints shown at the start of a run, the fading label of the
// settings menu and the character badge.
#include <gtest/gtest.h>

#include "platform/prefs/PrefStore.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "player/CharacterBadge.hpp"
#include "player/DeviceHint.hpp"
#include "player/HintFade.hpp"
#include "player/SteeringHints.hpp"
#include "shared/PrefKeys.hpp"
#include "support/TestEngine.hpp"

namespace zibbly::test {
namespace {

using namespace prefkeys;

// The hint overlay with its four hint objects (inactive, each with its group).
struct HintFixture : TestEngine {
  Ref<SteeringHints> hints;
  Ref<GameObject> lc1, rc1, sensor1, pic1;

  // Tests write their prefs before calling this, so that the scene starts with them.
  void load() {
    engine.registerScene("S", [this](Engine& e) {
      Scene& s = e.scene();
      auto& l = s.createObject("hints").addComponent<SteeringHints>();
      // Returns the hint object and hands its group back through the reference, so one line below
      // fills the object and the fade slot together. The object starts inactive, so shown()
      // reports just the hints that the run switched on.
      auto hint = [&](const char* name, Ref<CanvasGroup>& group) {
        GameObject& o = s.createObject(name);
        group = o.addComponent<CanvasGroup>();
        o.setActive(false);
        return Ref<GameObject>(o);
      };
      lc1 = l.leftTouchHint = hint("lc1", l.leftTouchFade);
      rc1 = l.rightTouchHint = hint("rc1", l.rightTouchFade);
      sensor1 = l.tiltWordsHint = hint("sensor1", l.tiltWordsFade);
      pic1 = l.tiltPictureHint = hint("pic1", l.tiltPictureFade);
      hints = l;
    });
    engine.loadSceneNow("S");
  }
  // Names of the active hints, joined by commas in a fixed order, such as "sensor1,pic1"; empty
  // when none is active.
  std::string shown() {
    std::string out;
    for (auto* r : {&lc1, &rc1, &sensor1, &pic1})
      if ((*r)->activeSelf()) out += (out.empty() ? "" : ",") + (*r)->name();
    return out;
  }
};

// One row of the table. -1 means the key is absent: going in, it is not written; coming out, it
// must not exist. That keeps a missing key apart from a stored 0.
struct HintCase {
  const char* label;
  int sensor;  // -1: missing
  int sd;      // -1: missing
  int td;      // -1: missing
  const char* shown;
  int sdAfter;  // -1: missing
  int tdAfter;
};

// Lets the test library print a failing row by its label.
void PrintTo(const HintCase& c, std::ostream* os) { *os << c.label; }

class HintsAtRunStart : public ::testing::TestWithParam<HintCase> {};

// Each row gets a fresh engine, so no pref carries over from the row before.
TEST_P(HintsAtRunStart, ShowTheModesHintsOnlyWhenDue) {
  const HintCase& c = GetParam();
  HintFixture f;
  PrefStore& p = f.engine.prefs();
  if (c.sensor != -1) p.setInt(kControlMode, c.sensor);
  if (c.sd != -1) p.setInt(kTiltHintsDue, c.sd);
  if (c.td != -1) p.setInt(kButtonHintsDue, c.td);
  f.load();
  f.frames(1);
  EXPECT_EQ(f.shown(), c.shown);
  EXPECT_EQ(p.has(kTiltHintsDue) ? p.getInt(kTiltHintsDue) : -1, c.sdAfter);
  EXPECT_EQ(p.has(kButtonHintsDue) ? p.getInt(kButtonHintsDue) : -1, c.tdAfter);
}

// A hint flag counts as due when it is missing or 1, and as used up at 0. Showing a mode's hints
// sets that mode's own flag to 0 and leaves the other alone: in "manual_due" the tilt flag stays 1
// while the button flag drops from 1 to 0.
INSTANTIATE_TEST_SUITE_P(Table, HintsAtRunStart,
                         ::testing::Values(HintCase{"tilt_first_run", 1, -1, -1, "sensor1,pic1", 0, -1},
                                           HintCase{"tilt_due_after_a_short_run", 1, 1, 0, "sensor1,pic1", 0, 0},
                                           HintCase{"tilt_already_shown", 1, 0, -1, "", 0, -1},
                                           // After playing tilt only, the first manual run still has its hints.
                                           HintCase{"manual_first_run", 0, 0, -1, "lc1,rc1", 0, 0},
                                           HintCase{"manual_mode_missing", -1, -1, -1, "lc1,rc1", -1, 0},
                                           HintCase{"manual_due", 0, 1, 1, "lc1,rc1", 1, 0},
                                           HintCase{"manual_already_shown", 0, -1, 0, "", -1, 0},
                                           // A mode other than 0 and 1: nothing shown, nothing written.
                                           HintCase{"unknown_mode", 2, -1, -1, "", -1, -1}),
                         [](const auto& tc) { return std::string(tc.param.label); });

// The opacity falls by 0.1 a second: 0.5 after 300 frames, 0 after 600, and about -1.02 after
// 1210. It is not held at 0, and the updates end once it has passed -1. With nothing due the hint
// objects are inactive, yet their groups still fade.
TEST(HintFade, AllFourGroupsFadeOverTenSecondsOfGameTimeThenAreLeftAlone) {
  HintFixture f;
  f.engine.prefs().setInt(kControlMode, 1);
  f.engine.prefs().setInt(kTiltHintsDue, 0);  // nothing due: the fade still runs
  f.load();
  f.frames(300);
  for (auto* g :
       {&f.hints->leftTouchFade, &f.hints->rightTouchFade, &f.hints->tiltWordsFade, &f.hints->tiltPictureFade})
    EXPECT_NEAR((*g)->alpha, 0.5f, 0.01f);
  f.frames(300);
  EXPECT_NEAR(f.hints->tiltPictureFade->alpha, 0.0f, 0.01f);
  f.frames(610);  // past 20 s: the value has passed -1
  const float last = f.hints->leftTouchFade->alpha;
  EXPECT_LT(last, -0.99f);
  // Far from the last value, so a single further write would show.
  f.hints->leftTouchFade->alpha = 0.7f;  // someone else's opacity is no longer touched
  f.frames(10);
  EXPECT_FLOAT_EQ(f.hints->leftTouchFade->alpha, 0.7f);
}

TEST(HintFade, FollowsTheTimeScaleAndStandsStillAtZero) {
  HintFixture f;
  f.load();
  f.engine.clock().setTimeScale(2.0f);
  // 150 frames at double speed equal 300 normal ones, which gives half opacity.
  f.frames(150);  // 5 s of game time
  EXPECT_NEAR(f.hints->leftTouchFade->alpha, 0.5f, 0.01f);
  f.engine.clock().setTimeScale(0.0f);
  const float paused = f.hints->rightTouchFade->alpha;
  f.frames(100);
  EXPECT_FLOAT_EQ(f.hints->rightTouchFade->alpha, paused);
}

// Uses the fade component alone, on one group. After 900 frames the value is about -0.5; setting
// it to 1 makes the next frame write almost full opacity, and 600 frames later it is back near 0.
TEST(FadingLabel, StartsAgainFromFullOpacityWhenItsValueIsSetToOne) {
  TestEngine t;
  Ref<HintFade> label;
  t.engine.registerScene("S", [&](Engine& e) {
    GameObject& o = e.scene().createObject("label");
    auto& s = o.addComponent<HintFade>();
    s.group = o.addComponent<CanvasGroup>();
    label = s;
  });
  t.engine.loadSceneNow("S");
  t.frames(300);
  EXPECT_NEAR(label->group->alpha, 0.5f, 0.01f);
  t.frames(600);  // 15 s: fully faded
  EXPECT_LT(label->group->alpha, 0.0f);
  // Only the value is set; the group's opacity follows on the next frame.
  label->fade = 1.0f;
  t.frames(1);
  EXPECT_NEAR(label->group->alpha, 1.0f, 0.01f);
  t.frames(600);
  EXPECT_NEAR(label->group->alpha, 0.0f, 0.01f);
}

// ----- The character badge -----

struct BadgeFixture : TestEngine {
  Ref<CharacterBadge> badge;
  Ref<Image> image;
  void load() {
    engine.registerScene("S", [this](Engine& e) {
      GameObject& o = e.scene().createObject("current_pl");
      image = o.addComponent<Image>();
      auto& b = o.addComponent<CharacterBadge>();
      b.button = o.addComponent<Button>();
      // The image gets no sprite of its own here, so finding this name on it later means that the
      // badge copied it over.
      b.leftSprite = Sprite{"scene_default", {1, 1}};
      badge = b;
    });
    engine.loadSceneNow("S");
  }
};

// The stored index is read again while the scene runs, so changing the pref is enough and no
// reload is needed.
TEST(CharacterBadge, FollowsTheStoredCharacterOnTheNextFrame) {
  BadgeFixture f;
  f.load();
  f.frames(1);
  EXPECT_EQ(f.image->sprite.name, "left_P1") << "missing reads 0, the first character";
  f.engine.prefs().setInt(kSelectedCharacter, 2);
  f.frames(1);
  EXPECT_EQ(f.image->sprite.name, "left_red");
  EXPECT_EQ(f.badge->rightSprite.name, "right_red");
  f.engine.prefs().setInt(kSelectedCharacter, 7);
  f.frames(1);
  EXPECT_EQ(f.image->sprite.name, "oie_18113246N1y4KJTG (1)");
  // One index past the end and one below zero; both keep the sprite that index 7 set.
  for (int outside : {9, -1}) {
    f.engine.prefs().setInt(kSelectedCharacter, outside);
    f.frames(1);
    EXPECT_EQ(f.image->sprite.name, "oie_18113246N1y4KJTG (1)") << "index " << outside << " keeps the last sprite";
  }
  // The stored index is still -1 here, so the badge repaints its last sprite even while the index
  // matches no character.
  f.image->sprite = Sprite{"painted over", {1, 1}};
  f.frames(1);
  EXPECT_EQ(f.image->sprite.name, "oie_18113246N1y4KJTG (1)") << "set again every frame";
}

TEST(CharacterBadge, AnIndexOutsideTheRosterFromTheStartKeepsTheScenesPicture) {
  BadgeFixture f;
  // Set before loading, so no valid character has ever replaced the badge's starting sprite.
  f.engine.prefs().setInt(kSelectedCharacter, 12);
  f.load();
  f.frames(2);
  EXPECT_EQ(f.image->sprite.name, "scene_default");
}

// A hint with words and a picture speaks of the device each time it is shown:
// tilting the phone with an accelerometer, the keys without one.
TEST(DeviceHint, EachShowingSetsTheWordsAndPictureOfTheDeviceAtHand) {
  TestEngine t;
  Ref<GameObject> hint, bare;
  Ref<Text> words;
  Ref<Image> picture;
  t.engine.registerScene("S", [&](Engine& e) {
    GameObject& o = e.scene().createObject("hint");
    words = o.addComponent<Text>();
    picture = o.addComponent<Image>();
    auto& h = o.addComponent<DeviceHint>();
    h.phoneWords = "tilt the phone";
    h.keysWords = "use the keys";
    h.phonePicture = "hint_tilt";
    h.keysPicture = "hint_keys";
    // Inactive from the start, so the first pass of the loop is a real showing.
    o.setActive(false);
    hint = o;
    // Words only: its empty picture names leave the scene's picture alone.
    GameObject& b = e.scene().createObject("bare");
    b.addComponent<Image>().sprite = Sprite{"scene_default", {1, 1}};
    b.addComponent<DeviceHint>().keysWords = "keys";
    b.setActive(false);
    bare = b;
  });
  t.engine.loadSceneNow("S");
  // Goes from phone to keys and back, so words or a picture left over from the previous showing
  // would fail.
  for (bool phone : {true, false, true}) {
    SCOPED_TRACE(phone ? "phone" : "desktop");
    t.engine.input().setHasAccelerometer(phone);
    // No frame runs between this and the checks: the words and picture have to be set during
    // activation itself.
    hint->setActive(true);
    bare->setActive(true);
    EXPECT_EQ(words->text, phone ? "tilt the phone" : "use the keys");
    EXPECT_EQ(picture->sprite.name, phone ? "hint_tilt" : "hint_keys");
    EXPECT_EQ(bare->getComponent<Image>()->sprite.name, "scene_default");
    // Hidden again so that the next pass activates it afresh with the other device.
    hint->setActive(false);
    bare->setActive(false);
  }
}

}  // namespace
}  // namespace zibbly::test
