// The settings slide-in and the small screen behaviours.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "menu/AllegianceBackground.hpp"
#include "menu/AllegianceVote.hpp"
#include "menu/BlueRedFade.hpp"
#include "menu/SettingsSlideIn.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/tween/TweenSystem.hpp"
#include "platform/ui/Image.hpp"
#include "support/TestEngine.hpp"

namespace zibbly::test {
namespace {

// ----- Settings slide-in -----

struct SlideFixture : SceneEngine {
  Ref<SettingsSlideIn> tw;
  // In creation order, which the tests index by: 0 is "sound_on", 2 is "sfx_on" and 4 is "sensor".
  // A widget inserted earlier shifts them.
  std::vector<std::pair<Ref<GameObject>, float>> widgets;  // with their target heights

  SlideFixture() {
    engine.addSystem(std::make_unique<TweenSystem>());
    build([this](Scene& s) {
      auto& t = s.createObject("tweenings").addComponent<SettingsSlideIn>();
      // Starts a widget at y -1200, far below its row, and records it with the height it must
      // reach. The z of 3 is there so a test can see that the slide leaves it alone.
      auto widget = [&](const char* name, float x, float target) {
        GameObject& o = s.createObject(name);
        o.setPosition({x, -1200, 3});
        widgets.emplace_back(o, target);
        return Ref<GameObject>(o);
      };
      // The on and off switches of a row share one height, and so do the two control modes, since
      // one takes the other's place.
      t.musicOn = widget("sound_on", 280, -65.6f);
      t.musicOff = widget("sound_off", 280, -65.6f);
      t.effectsOn = widget("sfx_on", 280, -188);
      t.effectsOff = widget("sfx_off", 280, -188);
      t.tiltMode = widget("sensor", 170, -329.4f);
      t.buttonMode = widget("manul", 330, -329.4f);
      tw = t;
    });
  }
};

// At 60 frames a second, 0.2 s is 12 frames: after 11 the slide is at about 0.183 s and still
// moving, and the twelfth lands it exactly.
TEST(SettingsSlideIn, EachWidgetLandsOnItsRowAfterTwoTenthsOfASecond) {
  SlideFixture f;
  f.frames(1);
  f.tw->slideIn();
  bool overshot = false;
  for (int i = 0; i < 11; ++i) {
    f.frames(1);
    // The widgets rise from below, so passing the target means a y greater than -65.6.
    overshot = overshot || f.widgets[0].first->position().y > -65.6f;
  }
  EXPECT_TRUE(overshot) << "the spring curve passes the target before it settles";
  EXPECT_NE(f.widgets[0].first->position().y, -65.6f) << "not there before 12 frames";
  f.frames(1);
  for (auto& [w, target] : f.widgets) {
    EXPECT_FLOAT_EQ(w->position().y, target) << w->name();
    EXPECT_FLOAT_EQ(w->position().z, 3.0f) << "only y moves";
  }
  EXPECT_FLOAT_EQ(f.widgets[4].first->position().x, 170.0f);
}

// The calls at frames 3 and 4 interrupt a slide in progress. The 30 frames after the last one
// outlast its 12, so a leftover slide pulling a widget off its row would show.
TEST(SettingsSlideIn, PressingAgainWhileMovingOrAfterStillEndsOnTheTargets) {
  SlideFixture f;
  f.frames(1);
  f.tw->slideIn();
  f.frames(3);
  f.tw->slideIn();
  f.frames(1);
  f.tw->slideIn();
  f.frames(30);
  for (auto& [w, target] : f.widgets) EXPECT_FLOAT_EQ(w->position().y, target) << w->name();
  f.tw->slideIn();  // from the target to the target: no move
  for (int i = 0; i < 13; ++i) {
    f.frames(1);
    EXPECT_FLOAT_EQ(f.widgets[2].first->position().y, -188.0f);
  }
}

// ----- BlueRedFade -----

TEST(BlueRedFadeBehaviour, SwingsFromRedThroughPurpleToBlue) {
  // After one frame the game time is 1/60 s: the speed picks the phase.
  const struct {
    // Phase is speed times time, so a wanted phase is multiplied by 60: pi / 2 * 60 over 1/60 s
    // gives pi / 2, whose sine is 1.
    float speed;
    Color expected;
  } cases[] = {
      {0.0f, {0.5f, 0, 0.5f, 1}},                                         // sin(0): halfway
      {static_cast<float>(std::numbers::pi / 2 * 60), {0, 0, 1, 1}},      // sin = 1: blue
      {static_cast<float>(3 * std::numbers::pi / 2 * 60), {1, 0, 0, 1}},  // sin = -1: red
  };
  for (const auto& c : cases) {
    SceneEngine f;
    Ref<Image> img;
    f.build([&](Scene& s) {
      GameObject& o = s.createObject("bg");
      img = o.addComponent<Image>();
      o.addComponent<BlueRedFade>().speed = c.speed;
    });
    // Exactly one frame: a second would double the phase, turning the blue case's pi / 2 into pi,
    // which is purple.
    f.frames(1);
    EXPECT_NEAR(img->color.r, c.expected.r, 1e-4) << c.speed;
    EXPECT_NEAR(img->color.g, 0.0f, 1e-6);
    EXPECT_NEAR(img->color.b, c.expected.b, 1e-4) << c.speed;
    EXPECT_NEAR(img->color.a, 1.0f, 1e-6);
  }
}

// ----- AllegianceVote and AllegianceBackground -----

TEST(AllegianceVote, StoredSideColoursTheCameraAtTheNextStart) {
  // Neither red nor blue, so a camera left alone can be told from a coloured one.
  const Color unchanged = Color::rgb(0x123456);
  const struct {
    int choice;  // -1: never chosen
    // Null means that nothing is stored. Choices 2 and -7 both store "NA", which colours nothing.
    const char* stored;
    Color background;
  } cases[] = {
      {0, "Ostrel", {1, 0, 0, 1}}, {1, "Brindak", {0, 0, 1, 1}}, {2, "NA", unchanged},
      {-7, "NA", unchanged},       {-1, nullptr, unchanged},
  };
  for (const auto& c : cases) {
    SceneEngine f;
    Ref<Camera> cam;
    // The builder runs again at the reload, pointing cam at the new camera, which starts from the
    // unchanged colour. A side's colour seen there can only come from the stored vote.
    auto scene = [&](Scene& s) {
      auto& camera = s.createObject("Main Camera").addComponent<Camera>();
      camera.backgroundColor = unchanged;
      cam = camera;
      s.createObject("vote").addComponent<AllegianceVote>();
      s.createObject("bg").addComponent<AllegianceBackground>().mainCamera = camera;
    };
    f.build(scene);
    f.frames(1);
    if (c.choice != -1) f.engine.scene().find("vote")->getComponent<AllegianceVote>()->SetAllegiance(c.choice);
    // The fallback "(none)" keeps a missing key distinct from a stored "NA".
    EXPECT_EQ(f.engine.prefs().getString("Vote", "(none)"), c.stored ? c.stored : "(none)") << c.choice;
    f.engine.loadScene("S");
    f.frames(2);
    EXPECT_EQ(cam->backgroundColor, c.background) << c.choice;
  }
}

}  // namespace
}  // namespace zibbly::test
