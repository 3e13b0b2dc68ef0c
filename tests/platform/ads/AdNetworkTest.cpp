// The local ad network: load timing per mode, events only between frames,
// the full-screen overlay that takes every press and closes by its locatable
// close control, the rewarded countdown, banners, and the drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/AdNetwork.hpp"
#include "platform/ads/BannerView.hpp"
#include "platform/ads/InterstitialAd.hpp"
#include "platform/ads/RewardedAd.hpp"
#include "platform/render/RenderHarness.hpp"
#include "platform/ui/UiTestScene.hpp"
#include "support/TestEngine.hpp"

namespace zibbly {
namespace {

using Events = std::vector<std::string>;

/// Subscribes to every event of an ad, writing "name@frame" (and the data).
void record(Engine& e, Ad& ad, Events& out) {
  // Handlers outlive this call, so they copy `at`, a local that would dangle if captured by
  // reference. What they still hold by reference, the engine and `out`, has to last through the
  // last frame in which the ad can raise an event.
  auto at = [&e] { return "@" + std::to_string(e.clock().frameCount()); };
  ad.onAdLoaded += [&, at](Ad&, const AdEventArgs&) { out.push_back("loaded" + at()); };
  ad.onAdFailedToLoad += [&, at](Ad&, const AdErrorEventArgs& a) { out.push_back("failed:" + a.message + at()); };
  ad.onAdOpening += [&, at](Ad&, const AdEventArgs&) { out.push_back("opening" + at()); };
  ad.onAdClosed += [&, at](Ad&, const AdEventArgs&) { out.push_back("closed" + at()); };
  ad.onAdLeavingApplication += [&, at](Ad&, const AdEventArgs&) { out.push_back("leaving" + at()); };
  // Only a rewarded ad has the two events below. The cast lets one recorder serve interstitials
  // and banners as well, for which it gives null and the block is skipped.
  if (auto* r = dynamic_cast<RewardedAd*>(&ad)) {
    r->onAdFailedToShow +=
        [&, at](Ad&, const AdErrorEventArgs& a) { out.push_back("failedToShow:" + a.message + at()); };
    r->onUserEarnedReward += [&, at](Ad&, const Reward& w) {
      // The cast writes the amount as a whole number, so 3 gems earned in frame 331 are recorded
      // as "reward:3 gems@331".
      out.push_back("reward:" + std::to_string(static_cast<int>(w.amount)) + " " + w.type + at());
    };
  }
}

// Gives each test a fresh engine whose network is already initialised. The engine takes ownership
// of the network and `net` only points to it, so `net` is good for as long as the current `t`. Ads
// must be made after the last reset(), since they are created on the network of that moment.
struct AdNetworkTest : ::testing::Test {
  explicit AdNetworkTest(AdNetwork::Mode mode = AdNetwork::Mode::Fill) { reset(mode); }
  void reset(AdNetwork::Mode mode) {
    t = std::make_unique<test::TestEngine>();
    net = &t->engine.addSystem(std::make_unique<AdNetwork>(mode, t->log));
    // Without this call every load is answered with "the ad network is not initialised", so a test
    // of that refusal can't use reset().
    net->initialise("app-test");
  }
  Engine& engine() { return t->engine; }
  void frames(int n) { t->frames(n); }
  /// A press at a screen point (origin bottom-left), handled in the next frame.
  void press(Vec2 at) {
    // A press uses up one frame: the pointer goes down, that frame handles it, and the release
    // follows with no frame of its own. Tests that predict frame numbers must count it, so a press
    // made when the clock reads 33 is handled in frame 34.
    engine().input().beginFrame();
    engine().input().pointerDown(at);
    engine().runFrame(1.0 / 60.0);
    engine().input().pointerUp(at);
    engine().input().beginFrame();
  }
  void pressClose() {
    auto at = engine().locate(AdNetwork::kCloseName);
    // ASSERT_TRUE returns from pressClose() only. The calling test carries on after the failure,
    // without a press and one frame behind its expected numbers.
    ASSERT_TRUE(at) << "no close control to press";
    press(*at);
  }
  std::shared_ptr<InterstitialAd> loadedInterstitial(Events& ev) {
    auto ad = InterstitialAd::create(*net, "inter-unit");
    record(engine(), *ad, ev);
    ad->loadAd(AdRequest::Builder().build());
    // The answer is due 30 frames after the request, so 31 frames leave the ad loaded with one to
    // spare. On a fresh engine the clock then reads 31, and the frame numbers the callers expect
    // are counted from there.
    frames(31);
    return ad;
  }

  std::unique_ptr<test::TestEngine> t;
  AdNetwork* net = nullptr;
};

// Loads are requested in frame 0 (before the first frame) and answer after
// 0.5 s of real time (frame 30 of 1/60 s), or 4 s (frame 240) when slow.
TEST_F(AdNetworkTest, EachModeAnswersAfterItsDelayAndNeverBefore) {
  struct Case {
    AdNetwork::Mode mode;
    int answerFrame;
    std::string event;
  };
  for (const Case& c : {Case{AdNetwork::Mode::Fill, 30, "loaded@30"}, Case{AdNetwork::Mode::Slow, 240, "loaded@240"},
                        Case{AdNetwork::Mode::Fail, 30, "failed:No fill@30"}}) {
    SCOPED_TRACE(AdNetwork::modeName(c.mode));
    // A new engine for each mode sets the clock back to zero, which the "@30" and "@240" in the
    // expected events depend on.
    reset(c.mode);
    Events ev;
    auto ad = RewardedAd::create(*net, "rewarded-unit");
    record(engine(), *ad, ev);
    ad->loadAd(AdRequest::Builder().build());
    EXPECT_TRUE(ev.empty()) << "the answer never comes inside the load call";
    // Stops one frame short of the answer, at 29 or 239, to show that it does not come early.
    frames(c.answerFrame - 1);
    EXPECT_TRUE(ev.empty());
    EXPECT_FALSE(ad->isLoaded());
    // Runs 29 frames beyond the answer, so a second answer would show up as an extra entry in the
    // list compared next.
    frames(30);
    EXPECT_EQ(ev, Events{c.event});
    EXPECT_EQ(ad->isLoaded(), c.mode != AdNetwork::Mode::Fail);
  }
}

TEST_F(AdNetworkTest, LoadsThatCannotStartFailWithAReason) {
  struct Case {
    bool initialise;
    std::string unit;
    std::string message;
  };
  for (const Case& c : {Case{false, "unit", "the ad network is not initialised"}, Case{true, "", "no ad unit id"}}) {
    SCOPED_TRACE(c.message);
    // Built by hand because reset() would initialise the network in both cases.
    t = std::make_unique<test::TestEngine>();
    net = &t->engine.addSystem(std::make_unique<AdNetwork>(AdNetwork::Mode::Fill, t->log));
    if (c.initialise) net->initialise("app");
    Events ev;
    auto ad = InterstitialAd::create(*net, c.unit);
    record(engine(), *ad, ev);
    ad->loadAd(AdRequest::Builder().build());
    // A refused load does not wait out the half second. Its failure comes in the very next frame,
    // and the "@1" also proves it was not raised inside loadAd(), where the clock still read 0.
    frames(1);
    EXPECT_EQ(ev, Events{"failed:" + c.message + "@1"});
    EXPECT_EQ(net->counts().loadsFailed, 1);
  }
}

TEST_F(AdNetworkTest, InterstitialShowsOnceTakesEveryPressAndClosesByItsCloseControl) {
  Events ev;
  auto ad = loadedInterstitial(ev);
  ASSERT_TRUE(ad->isLoaded());
  EXPECT_FALSE(engine().locate(AdNetwork::kCloseName)) << "no close control while nothing is shown";
  // Drops "loaded@30", so that the comparison after show() sees just what showing the ad causes.
  ev.clear();

  ad->show();
  EXPECT_TRUE(ev.empty()) << "opening comes between frames, not inside show()";
  EXPECT_FALSE(ad->isLoaded()) << "a shown ad can not be shown now";
  frames(1);
  EXPECT_EQ(ev, Events{"opening@32"});
  EXPECT_EQ(net->showing(), ad.get());
  EXPECT_EQ(net->counts().interstitialsShown, 1);

  // Anywhere but the close control: taken, and the ad stays up.
  EXPECT_TRUE(net->claimPress(engine(), {10, 10}));
  // claimPress() is called directly here, so no frame passes. The "leaving" event this click
  // causes waits for the next frame, 33.
  EXPECT_TRUE(net->claimPress(engine(), {270, 480}));  // the card: a click on the ad
  frames(1);
  EXPECT_EQ(net->showing(), ad.get());
  EXPECT_EQ(ev.back(), "leaving@33");

  // The press is handled in frame 34 and takes the ad off the screen at once, while the closed
  // event follows one frame later, in 35.
  pressClose();
  EXPECT_EQ(net->showing(), nullptr);
  frames(1);
  EXPECT_EQ(ev.back(), "closed@35");
  EXPECT_EQ(ad->state(), Ad::State::Spent);

  // Spent: it does not show again, and a new load is refused.
  ad->show();
  // The show() above raises no event on a spent ad, but this load is answered with a failure in
  // frame 36.
  ad->loadAd(AdRequest::Builder().build());
  frames(1);
  EXPECT_EQ(net->showing(), nullptr);
  EXPECT_EQ(ev.back(), "failed:this ad has been shown; make a new one@36");
  EXPECT_FALSE(net->claimPress(engine(), {270, 480})) << "with nothing shown, presses pass";
}

TEST_F(AdNetworkTest, AShownAdStaysUpWhenItsOwnerDropsIt) {
  Events ev;
  auto ad = loadedInterstitial(ev);
  ad->show();
  std::weak_ptr<InterstitialAd> watch = ad;
  // From here the test holds only a weak pointer, so the ad lives on just because the network
  // keeps a reference while it is up. The frames run 31, then 34, the press in 35 and the closed
  // event in 36.
  ad.reset();  // the controller replaces its interstitial right after showing it
  frames(3);
  ASSERT_FALSE(watch.expired());
  pressClose();
  frames(1);
  EXPECT_EQ(ev.back(), "closed@36") << "the closed event still reaches its subscribers";
  frames(1);
  EXPECT_TRUE(watch.expired()) << "closed and dropped: the network lets it go";
}

TEST_F(AdNetworkTest, RewardedGrantsAtTheEndOfItsCountdownAndNotWhenClosedEarly) {
  struct Case {
    int closeAfterFrames;
    bool rewarded;
  };
  // Shown in frame 31; the countdown's 300th frame is 331, and a press is
  // handled after that frame's countdown step.
  for (const Case& c : {Case{298, false}, Case{299, true}, Case{400, true}}) {
    SCOPED_TRACE(c.closeAfterFrames);
    reset(AdNetwork::Mode::Fill);
    // The reward belongs to the network, so it has to be set again after each reset().
    net->setReward({"gems", 3});
    Events ev;
    auto ad = RewardedAd::create(*net, "rewarded-unit");
    record(engine(), *ad, ev);
    ad->loadAd(AdRequest::Builder().build());
    frames(31);
    ad->show();
    // With 298 frames the clock reads 329 and the press falls in frame 330, one short of the
    // reward. With 299 the press falls in 331, where the countdown step runs first and grants the
    // reward before the ad closes.
    frames(c.closeAfterFrames);
    pressClose();
    // Twice the length of the countdown, so a reward that came late or a second time would be
    // caught by the counts below.
    frames(600);
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "reward:3 gems@331"), c.rewarded ? 1 : 0);
    EXPECT_EQ(net->counts().rewardsGranted, c.rewarded ? 1 : 0);
    // The count above matches one exact frame and amount. This one takes every entry that starts
    // with "reward:", so a reward in a wrong frame can't slip by when none is expected.
    EXPECT_EQ(std::count_if(ev.begin(), ev.end(), [](auto& s) { return s.rfind("reward:", 0) == 0; }),
              c.rewarded ? 1 : 0);
    EXPECT_EQ(std::count_if(ev.begin(), ev.end(), [](auto& s) { return s.rfind("closed@", 0) == 0; }), 1);
    EXPECT_FALSE(ad->isLoaded()) << "a shown rewarded ad is spent";
  }
}

TEST_F(AdNetworkTest, ARewardedAdThatCannotShowSaysSo) {
  Events ev;
  auto inter = loadedInterstitial(ev);
  auto rewarded = RewardedAd::create(*net, "rewarded-unit");
  record(engine(), *rewarded, ev);
  rewarded->show();  // not loaded
  frames(1);
  EXPECT_EQ(ev.back(), "failedToShow:the ad is not loaded@32");
  rewarded->loadAd(AdRequest::Builder().build());
  frames(31);
  // The order matters: the interstitial holds the screen from its show() call on, before its
  // opening event in frame 64. Both ads write to the same list, and the refusal, asked for second,
  // is its last entry.
  inter->show();
  rewarded->show();  // another ad is up
  frames(1);
  EXPECT_EQ(ev.back(), "failedToShow:another ad is on screen@64");
  EXPECT_EQ(net->showing(), inter.get());
  EXPECT_TRUE(rewarded->isLoaded()) << "a refused show leaves the ad ready";
}

TEST_F(AdNetworkTest, BannerShowsWhenLoadedTakesItsPressesAndGoesForGoodWhenDestroyed) {
  Events ev;
  auto banner = BannerView::create(*net, "banner-unit", AdSize::Banner, AdPosition::Bottom);
  record(engine(), *banner, ev);
  frames(60);
  EXPECT_FALSE(banner->shown()) << "nothing shows before a load";
  EXPECT_FALSE(engine().locate(AdNetwork::kBannerName));

  banner->loadAd(AdRequest::Builder().build());
  frames(30);
  EXPECT_TRUE(banner->shown());
  EXPECT_EQ(net->counts().bannerLoads, 1);
  const auto at = engine().locate(AdNetwork::kBannerName);
  ASSERT_TRUE(at);
  EXPECT_FLOAT_EQ(at->y, AdNetwork::layout({540, 960}).banner.h / 2) << "the strip is along the bottom";
  EXPECT_FALSE(net->claimPress(engine(), {270, 480})) << "above the strip, presses pass";
  EXPECT_EQ(net->counts().bannerClicks, 0);
  press(*at);
  frames(1);
  EXPECT_EQ(ev, (Events{"loaded@90", "opening@92", "leaving@92", "closed@92"}));
  EXPECT_EQ(net->counts().bannerClicks, 1);

  // A refresh that is still loading when the banner goes: nothing more comes.
  banner->loadAd(AdRequest::Builder().build());
  banner->destroy();
  frames(60);
  EXPECT_FALSE(banner->shown());
  EXPECT_FALSE(net->claimPress(engine(), *at));
  EXPECT_EQ(net->counts().bannerClicks, 1);
  banner->loadAd(AdRequest::Builder().build());
  frames(60);
  EXPECT_EQ(ev.size(), 4u);
  EXPECT_EQ(net->counts().bannerLoads, 1);
}

// On a phone the banner stands on the home bar and the close control of a
// full-screen ad under the notch, big enough for a thumb on the narrowest
// phone's column (331 CSS pixels on a 360 x 640 one).
TEST_F(AdNetworkTest, TheBannerStandsOnTheHomeBarAndTheCloseControlUnderTheNotch) {
  const SafeInsets insets{47, 34};
  const AdNetwork::Layout l = AdNetwork::layout({390, 844}, insets);
  EXPECT_FLOAT_EQ(l.banner.y + l.banner.h, 844 - 34);
  EXPECT_FLOAT_EQ(l.banner.w, 390);
  EXPECT_GE(l.close.y, 47);
  const AdNetwork::Layout narrow = AdNetwork::layout({331, 640});
  EXPECT_GE(narrow.close.w, 44);
  EXPECT_GE(narrow.close.h, 44);
}

TEST_F(AdNetworkTest, AHandlerThatThrowsIsLoggedAndTheOthersStillRun) {
  auto ad = InterstitialAd::create(*net, "inter-unit");
  int after = 0;
  // The throwing handler is subscribed first, so the counter behind it is reached only if the
  // exception is caught around each handler and not around the whole event.
  ad->onAdLoaded += [](Ad&, const AdEventArgs&) { throw std::runtime_error("boom"); };
  ad->onAdLoaded += [&](Ad&, const AdEventArgs&) { ++after; };
  ad->loadAd(AdRequest::Builder().build());
  frames(31);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(t->logged("boom"));
}

// Added before the interface, the network sees presses first: a button under
// the ad does not click while the ad is up, and clicks again once it is closed.
TEST(AdNetworkPresses, TheOverlayComesBeforeTheInterface) {
  test::TestEngine t;
  AdNetwork& net = t.engine.addSystem(std::make_unique<AdNetwork>(AdNetwork::Mode::Fill, t.log));
  t.engine.addSystem(std::make_unique<UiSystem>());
  int clicks = 0;
  t.engine.registerScene("T", [&](Engine& e) {
    GameObject& canvas = e.scene().createObject("Canvas");
    canvas.addComponent<Canvas>();
    e.scene().createObject("EventSystem").addComponent<EventSystem>();
    ui_test::addButton(e, canvas, "Behind", 0, 0, 1080, 1920);
    e.bindHandler("Behind", [&] { ++clicks; });
  });
  t.engine.loadSceneNow("T");
  net.initialise("app");
  auto ad = InterstitialAd::create(net, "inter-unit");
  ad->loadAd(AdRequest::Builder().build());
  t.frames(31);
  ad->show();
  t.frames(1);
  // Unlike press(), this runs one frame after the press and another after the release. A failed
  // ASSERT_TRUE leaves the lambda only, not the test.
  auto click = [&](const std::string& name) {
    const auto at = t.engine.locate(name);
    ASSERT_TRUE(at) << name;
    t.engine.input().beginFrame();
    t.engine.input().pointerDown(*at);
    t.frames(1);
    t.engine.input().pointerUp(*at);
    t.engine.input().beginFrame();
    t.frames(1);
  };
  // The button is still found by name while the ad covers it, so this press lands on the overlay
  // at the button's position.
  click("Behind");
  EXPECT_EQ(clicks, 0);
  click(AdNetwork::kCloseName);
  EXPECT_EQ(clicks, 0) << "the press that closes the ad is the ad's";
  click("Behind");
  EXPECT_EQ(clicks, 1);
}

TEST(AdNetworkDrawing, BannerStripAlongTheBottomAndTheOverlayDimsTheGame) {
  render_test::RenderHarness h;
  AdNetwork& net = h.engine().addSystem(std::make_unique<AdNetwork>(AdNetwork::Mode::Fill, h.engine().logPtr()));
  h.build();
  net.initialise("app");
  auto banner = BannerView::create(net, "banner-unit");
  banner->loadAd(AdRequest::Builder().build());
  for (int i = 0; i < 31; ++i) h.frame();
  auto shot = h.frame();
  const AdNetwork::Layout l = AdNetwork::layout({540, 960});
  EXPECT_NEAR(l.banner.h, 540 * 50.0f / 320.0f, 0.01f);
  // The strip's lower left corner is the banner's cream, the top of the screen the scene's background.
  EXPECT_TRUE(render_test::near(render_test::pixel(shot.get(), 3, 957), {0xFF, 0xF8, 0xE7}))
      << render_test::pixel(shot.get(), 3, 957);
  // Pixel rows count down from the top, the other way round from press points. The strip fills
  // about the last 84 of 960 rows, so row 200 is far above it.
  EXPECT_TRUE(render_test::near(render_test::pixel(shot.get(), 270, 200), render_test::kBackground));

  auto inter = InterstitialAd::create(net, "inter-unit");
  inter->loadAd(AdRequest::Builder().build());
  for (int i = 0; i < 31; ++i) h.frame();
  inter->show();
  shot = h.frame();
  // A point near the left edge, level with the game. Comparing blue alone is enough, since dimming
  // has to bring it under the background's value.
  const render_test::Rgb dimmed = render_test::pixel(shot.get(), 5, 400);
  EXPECT_LT(dimmed.b, render_test::kBackground.b) << "the game behind the ad is dimmed: " << dimmed;
  EXPECT_FALSE(render_test::near(render_test::pixel(shot.get(), 3, 957), {0xFF, 0xF8, 0xE7}))
      << "the banner is dimmed too";
  EXPECT_EQ(render_test::count(h.logText(), "failed"), 0) << h.logText();
}

}  // namespace
}  // namespace zibbly
