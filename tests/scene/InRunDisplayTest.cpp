// The in-run display of the real game scene, measured on screen: the score
// and coin plates at every window size, nothing of the run under a shown
// banner, and the tilt hint clear of the character and speaking of the device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/AdNetwork.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Panel.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiDrawCommand.hpp"
#include "platform/ui/UiSystem.hpp"
#include "player/PickupCollector.hpp"
#include "run/GameManager.hpp"
#include "scene/SceneTuning.hpp"
#include "shared/HandlerNames.hpp"
#include "shared/PrefKeys.hpp"
#include "shared/SceneNames.hpp"
#include "support/GameFixture.hpp"

namespace zibbly::test {
namespace {

bool inside(const SDL_FRect& in, const SDL_FRect& out) {
  constexpr float e = 0.01f;
  return in.x >= out.x - e && in.y >= out.y - e && in.x + in.w <= out.x + out.w + e && in.y + in.h <= out.y + out.h + e;
}
bool overlap(const SDL_FRect& a, const SDL_FRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
std::string str(const SDL_FRect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + " x " +
         std::to_string(r.h) + ")";
}

struct Display : GameFixture {
  using GameFixture::GameFixture;
  /// The run started from the menu, as a player does.
  void startRun(int sensor = 0) {
    engine.prefs().setInt(prefkeys::kControlMode, sensor);
    load();
    frames(2);
    ASSERT_TRUE(engine.callHandler(handlers::kStartEasyRun));
    frames(2);
  }
  SDL_FRect rect(const std::string& name) { return widget(name).screenRect(); }
  Widget& widget(const std::string& name) {
    auto* w = obj(name).getComponent<Widget>();
    if (!w) throw std::runtime_error("no widget on " + name);
    return *w;
  }
  /// The character's sprite box on screen (top-left origin).
  SDL_FRect character() {
    const auto& look = *obj("Player").getComponent<SpriteRenderer>();
    const Camera& cam = *engine.mainCamera();
    const Vec3 c = look.boundsCenter();
    const Vec2 h = look.boundsSize() * 0.5f;
    const Vec2 lo = cam.worldToScreen({c.x - h.x, c.y - h.y, 0}).xy(),
               hi = cam.worldToScreen({c.x + h.x, c.y + h.y, 0}).xy();
    const float H = engine.screenSize().y;
    return {lo.x, H - hi.y, hi.x - lo.x, hi.y - lo.y};
  }
};

// At every window size the three plates of the top row stand apart and
// wholly inside the screen, each number is centred on its plate (the coin
// count in the part its icon leaves free) and stays clear of its icon, and
// the score is big enough to read.
TEST(InRunDisplay, ScoreAndCoinsSitOnTheirPlatesInsideTheScreenAtEverySize) {
  for (const Vec2 size : {Vec2{270, 480}, Vec2{540, 960}, Vec2{1080, 1920}, Vec2{700, 960}}) {
    SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
    Display f;
    f.engine.setScreenSize(size);
    f.startRun();
    f.comp<GameManager>("GameManager").score = 12345;
    f.comp<PickupCollector>("Player").runCoinText->setText("9999");
    f.frames(1);
    const SDL_FRect screen{0, 0, size.x, size.y};
    const SDL_FRect pause = f.rect("onpenal"), score = f.rect("scoreLabel"), coins = f.rect("coin plate");
    for (const SDL_FRect& r : {pause, score, coins}) EXPECT_TRUE(inside(r, screen)) << str(r);
    EXPECT_FALSE(overlap(pause, score));
    EXPECT_FALSE(overlap(score, coins));
    auto& scoreText = f.comp<Text>("scoreLabel");
    EXPECT_EQ(scoreText.text, "12345");
    EXPECT_GE(scoreText.style().fontSize, size.y / 40) << "readable";
    const SDL_FRect icon = f.comp<Image>("coin icon").drawRect(), number = f.rect("inGameAfter");
    EXPECT_TRUE(inside(icon, coins)) << str(icon) << " on " << str(coins);
    EXPECT_TRUE(inside(number, coins)) << str(number) << " on " << str(coins);
    EXPECT_FALSE(overlap(icon, number)) << "the icon never covers its number";
    EXPECT_NEAR(number.y + number.h / 2, coins.y + coins.h / 2, coins.h * 0.05f);
    EXPECT_NEAR(number.x, icon.x + icon.w + (coins.x + coins.w - (number.x + number.w)), 1.0f)
        << "centred in the free part";
  }
}

// The banner's strip is kept from the first frame, in the menu and in every
// run, whether a banner shows or not: nothing moves when it comes, the
// ground, the character's start, the arrows and the top row all stand above
// it, and a run after a retry is laid out as the first one.
TEST(InRunDisplay, TheBannersStripIsKeptFromTheFirstFrameSoNothingMovesWhenItComes) {
  Display f(AdNetwork::Timing{0.1, 0.2, 1.0});
  f.load();
  f.frames(1);
  AdNetwork& net = *f.engine.system<AdNetwork>();
  ASSERT_FALSE(net.bannerShown());
  const float H = f.engine.screenSize().y;
  const float bannerTop = AdNetwork::layout(f.engine.screenSize()).banner.y;
  const ScreenArea before = f.engine.gameArea();
  EXPECT_FLOAT_EQ(H - before.y, bannerTop) << "the strip is kept before the banner";
  const SDL_FRect play = f.rect(objnames::kPlayButton);
  f.frames(80);  // the menu asks for its banner after a second
  ASSERT_TRUE(net.bannerShown());
  EXPECT_FLOAT_EQ(f.engine.gameArea().y, before.y);
  EXPECT_FLOAT_EQ(f.engine.gameArea().h, before.h);
  EXPECT_EQ(str(f.rect(objnames::kPlayButton)), str(play)) << "the menu did not move";

  ASSERT_TRUE(f.engine.callHandler(handlers::kStartEasyRun));
  f.frames(2);
  auto bottom = [](const SDL_FRect& r) { return r.y + r.h; };
  const SDL_FRect left = f.rect("left button");
  for (const char* name : {"left button", "right button", "onpenal", "scoreLabel", "coin plate"})
    EXPECT_LE(bottom(f.rect(name)), bannerTop + 0.01f) << name;
  EXPECT_LE(bottom(f.character()), bannerTop + 0.01f);
  const Camera& cam = *f.engine.mainCamera();
  const Vec3 ground = f.comp<SpriteRenderer>("Start platform").boundsCenter();
  EXPECT_GE(cam.worldToScreen({0, ground.y - 0.5f, 0}).y, H - bannerTop - 0.01f) << "the ground is in sight";

  // Straight into a new run: the same strip, the same arrows.
  f.engine.callHandler(handlers::kRetry);
  f.frames(3);
  ASSERT_TRUE(f.obj("Player").activeInHierarchy());
  EXPECT_FLOAT_EQ(f.engine.gameArea().y, before.y);
  EXPECT_EQ(str(f.rect("left button")), str(left));
}

// A thumb held on a steering arrow, on its lower half or just below it (55
// CSS pixels under its centre) steers and never presses the banner, on the
// narrowest phone and on a tall one with a notch and a home bar; a press on
// the banner itself clicks it.
TEST(InRunDisplay, AThumbOnTheArrowsNeverPressesTheBanner) {
  struct Phone {
    int w, h;
    SafeInsets insets;
  } phones[] = {{360, 640, {}}, {390, 844, {47, 34}}, {412, 915, {24, 0}}};
  for (const Phone& p : phones) {
    SCOPED_TRACE(std::to_string(p.w) + " x " + std::to_string(p.h));
    Display f(AdNetwork::Timing{0.1, 0.2, 1.0});
    f.screen(p.w, p.h, p.insets);
    f.load();
    f.frames(80);
    AdNetwork& net = *f.engine.system<AdNetwork>();
    ASSERT_TRUE(net.bannerShown());
    ASSERT_TRUE(f.engine.callHandler(handlers::kStartEasyRun));
    f.frames(2);
    const float H = f.engine.screenSize().y;
    for (const char* arrow : {"left button", "right button"}) {
      const SDL_FRect r = f.rect(arrow);
      const Vec2 centre{r.x + r.w / 2, H - (r.y + r.h / 2)};  // bottom-left origin
      for (const float below : {0.0f, r.h / 4, r.h / 2 - 1, 55.0f}) {
        const Vec2 at{centre.x, centre.y - below};
        f.engine.input().pointerDown(at);
        f.frames(5);
        f.engine.input().pointerUp(at);
        f.frames(1);
      }
    }
    EXPECT_EQ(net.counts().bannerClicks, 0);
    const auto banner = f.engine.locate(AdNetwork::kBannerName);
    ASSERT_TRUE(banner);
    f.engine.input().pointerDown(*banner);
    f.frames(1);
    f.engine.input().pointerUp(*banner);
    EXPECT_EQ(net.counts().bannerClicks, 1);
  }
}

// Nothing the interface draws at the start of a run covers the character,
// at its start or at the top of its first bounce, or the steering arrows,
// in either steering mode (each with its hints); and the tilt hint speaks of
// the keys without an accelerometer, of tilting the phone with one.
TEST(InRunDisplay, NothingCoversTheCharacterOrTheArrowsAndTheTiltHintSpeaksOfTheDevice) {
  struct Case {
    int sensor;
    bool phone;
    const char* hint;  // shown at this first run of the mode
  } cases[] = {{0, false, "lc1"}, {1, false, "pic1"}, {1, true, "pic1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sensor ? "tilt" : "buttons") + (c.phone ? ", phone" : ", desktop"));
    Display f;
    f.engine.input().setHasAccelerometer(c.phone);
    f.startRun(c.sensor);
    ASSERT_TRUE(f.obj(c.hint).activeInHierarchy());
    SDL_FRect reach = f.character();
    const float rise = tuning::jumpHeight(1.0f) * f.engine.gameArea().h / (2 * f.engine.mainCamera()->orthographicSize);
    reach.y -= rise;
    reach.h += rise;
    std::vector<SDL_FRect> arrows;
    if (c.sensor == 0)
      for (const char* a : {"left button", "right button"}) arrows.push_back(f.comp<Image>(a).drawRect());
    int drawn = 0;
    for (const UiDrawCommand& cmd : f.engine.system<UiSystem>()->drawList(f.engine)) {
      const std::string& who = cmd.source->gameObject().name();
      if (who == "left button" || who == "right button") continue;
      ++drawn;
      EXPECT_FALSE(overlap(cmd.rect, reach)) << who << " " << str(cmd.rect) << " over " << str(reach);
      for (const SDL_FRect& arrow : arrows) EXPECT_FALSE(overlap(cmd.rect, arrow)) << who << " over an arrow";
    }
    EXPECT_GE(drawn, 6) << "the top row and the hints";
    if (c.sensor == 1) {
      EXPECT_EQ(f.comp<Image>("pic1").sprite.name, c.phone ? "hint_tilt" : "hint_keys");
      EXPECT_NE(f.comp<Text>("sensor1 text").text.find(c.phone ? "phone" : "keys"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace zibbly::test
