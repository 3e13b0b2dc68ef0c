// The ads controller: its start sequence and subscriptions, the log line of
// every event, the reward, the interstitial at the end of a run, and ads that
// outlive the controller.
#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "platform/ads/AdNetwork.hpp"
#include "platform/ads/BannerView.hpp"
#include "platform/ads/InterstitialAd.hpp"
#include "platform/ads/RewardedAd.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/ui/Text.hpp"
#include "services/AdsController.hpp"
#include "support/TestEngine.hpp"

namespace zibbly {
namespace {

constexpr int kFrame = 1;             // the start runs in the first frame
// A load requested in frame 1 has 31 more frames to answer, so kLoaded is frame 32. It is an
// absolute frame for runTo, while tests that request a load later wait the same 31 with frames.
constexpr int kLoaded = kFrame + 31;  // a normal load has answered by then
constexpr int kCountdown = 300;       // frames of the rewarded countdown

/// The controller on its own object, with stand-ins for the menu's coin
/// label, video offer and reward confirmation.
struct AdsFixture : ::testing::Test {
  void SetUp() override { start(AdNetwork::Mode::Fill); }

  // Builds a whole new engine and loads the scene, so a test can call it again for another mode or
  // a clean state. That destroys the previous engine: pointers and references taken from it,
  // including an earlier ads() result, must not be used afterwards. The controller's own start has
  // not run yet when this returns, so a test runs at least kFrame before reading its ads.
  void start(AdNetwork::Mode mode, bool withNetwork = true) {
    t = std::make_unique<test::TestEngine>();
    // The network writes to the same log as the engine, which is why adLines can check its lines.
    // Without a network net is null, and closeTheAd or any use of net would crash.
    net = withNetwork ? &t->engine.addSystem(std::make_unique<AdNetwork>(mode, t->log)) : nullptr;
    audio = &t->engine.addSystem(std::make_unique<AudioSystem>(nullptr));
    // Registered as a builder that captures nothing, so a later load of "T" in the same engine
    // makes the same objects again with a new controller.
    t->engine.registerScene("T", [](Engine& e) {
      Scene& s = e.scene();
      Text& coins = s.createObject("coin total").addComponent<Text>();
      GameObject& offer = s.createObject("video offer");
      GameObject& okay = s.createObject("reward confirmation");
      // Hidden at first, so finding it active after a video shows that the reward opened it.
      okay.setActive(false);
      auto& ads = s.createObject("Ads").addComponent<AdsController>();
      ads.coinTotal = coins;
      ads.rewardOffer = offer;
      ads.rewardConfirmation = okay;
      ads.appId = "app-id";
      ads.bannerUnitId = "banner-unit";
      ads.rewardedUnitId = "rewarded-unit";
      ads.interstitialUnitId = "inter-unit";
    });
    t->engine.loadSceneNow("T");
  }
  // Looked up anew at each call, because a scene load or start replaces the controller. It
  // dereferences the result without a check, so it must not be called once "Ads" is destroyed;
  // tests that go that far copy the ad pointers they need first.
  AdsController& ads() { return *t->engine.scene().find("Ads")->getComponent<AdsController>(); }
  GameObject& obj(const char* name) { return *t->engine.scene().find(name); }
  PrefStore& prefs() { return t->engine.prefs(); }
  void frames(int n) { t->frames(n); }
  // Counts to an absolute frame of the engine's clock, unlike frames, which runs n more. If the
  // clock is already there, it does nothing.
  void runTo(int frame) {
    while (static_cast<int>(t->engine.clock().frameCount()) < frame) frames(1);
  }
  // Closes the showing ad as a player would, by a press where the close button is, then runs a
  // frame. A failed ASSERT here leaves only this helper, and the calling test goes on.
  void closeTheAd() {
    auto at = t->engine.locate(AdNetwork::kCloseName);
    ASSERT_TRUE(at);
    ASSERT_TRUE(net->claimPress(t->engine, *at));
    frames(1);
  }
  /// The log's lines, without their line ends.
  std::vector<std::string> lines() const {
    // Line ends are stripped in a loop so that "\r\n" goes as well as "\n"; linesEqual compares
    // whole lines and would otherwise match none.
    auto out = t->logLines();
    for (auto& l : out)
      while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    return out;
  }
  /// How many log lines are exactly `line`.
  int linesEqual(const std::string& line) const {
    int n = 0;
    for (auto& l : lines()) n += l == line;
    return n;
  }
  std::vector<std::string> adLines() const {
    std::vector<std::string> out;
    // With position 0, rfind can match only at the start of the line, so this keeps the lines that
    // begin with the prefix and drops the controller's own, such as "shown add".
    for (auto& l : lines())
      if (l.rfind("ads: ", 0) == 0) out.push_back(l);
    return out;
  }

  /// Whether both of the game's buses are paused, or neither is.
  ::testing::AssertionResult soundHeld(bool held) const {
    // Both buses must agree with `held`. With music paused and effects on, soundHeld(true) and
    // soundHeld(false) both fail, so a half-applied pause cannot pass either check.
    const bool music = audio->busPaused(AudioBus::Music), effects = audio->busPaused(AudioBus::Effects);
    if (music == held && effects == held) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "music " << (music ? "paused" : "on") << ", effects "
                                         << (effects ? "paused" : "on");
  }

  // Owns the engine and, through it, the two systems below, which are plain pointers that start
  // sets again each time.
  std::unique_ptr<test::TestEngine> t;
  AdNetwork* net = nullptr;
  AudioSystem* audio = nullptr;
};

TEST_F(AdsFixture, StartInitialisesThenMakesBannerRewardedAndInterstitialInThatOrder) {
  frames(kFrame);
  // The whole list is compared, so an extra line fails as well as a changed order. The banner is
  // created without a load request, unlike the other two.
  EXPECT_EQ(adLines(), (std::vector<std::string>{
                           "ads: initialise app-id (mode fill)",
                           "ads: banner banner-unit created",
                           "ads: rewarded rewarded-unit created",
                           "ads: rewarded rewarded-unit load requested",
                           "ads: interstitial inter-unit created",
                           "ads: interstitial inter-unit load requested",
                       }));
  AdsController& a = ads();
  ASSERT_TRUE(a.bannerView && a.rewardedAd && a.interstitial);
  for (Ad* ad : {static_cast<Ad*>(a.bannerView.get()), static_cast<Ad*>(a.interstitial.get()),
                 static_cast<Ad*>(a.rewardedAd.get())}) {
    SCOPED_TRACE(Ad::kindName(ad->kind()));
    // Exactly one: a second subscription would write every line twice, and none would lose the
    // event.
    EXPECT_EQ(ad->onAdLoaded.subscribers(), 1u);
    EXPECT_EQ(ad->onAdFailedToLoad.subscribers(), 1u);
    EXPECT_EQ(ad->onAdOpening.subscribers(), 1u);
    EXPECT_EQ(ad->onAdClosed.subscribers(), 1u);
    EXPECT_EQ(ad->onAdLeavingApplication.subscribers(), ad->kind() == Ad::Kind::Rewarded ? 0u : 1u);
  }
  EXPECT_EQ(a.rewardedAd->onAdFailedToShow.subscribers(), 1u);
  EXPECT_EQ(a.rewardedAd->onUserEarnedReward.subscribers(), 1u);
  // Frame 152, well past the time a load takes, so a banner requested at the start would be up by
  // now.
  runTo(kLoaded + 120);
  EXPECT_FALSE(a.bannerView->shown()) << "the banner waits for showAdd";
  EXPECT_TRUE(a.interstitial->isLoaded());
  EXPECT_TRUE(a.rewardedAd->isLoaded());
}

TEST_F(AdsFixture, EveryEventWritesItsLine) {
  frames(kFrame);
  AdsController& a = ads();
  // Given to each raise as its error callback; a call to it fails the test.
  auto noError = [](const char* what) { FAIL() << what; };
  struct Case {
    std::function<void()> raise;
    std::string line;
  };
  std::vector<Case> cases;
  for (Ad* ad : {static_cast<Ad*>(a.bannerView.get()), static_cast<Ad*>(a.interstitial.get())}) {
    // The lambdas run only after this loop, so they capture the ad pointer and noError by value; a
    // reference to the loop variable would dangle.
    cases.push_back({[=] { ad->onAdLoaded.raise(*ad, {}, noError); }, "add loaded success"});
    cases.push_back({[=] { ad->onAdFailedToLoad.raise(*ad, {"No fill"}, noError); }, "add loaded failed"});
    cases.push_back({[=] { ad->onAdOpening.raise(*ad, {}, noError); }, "HandleAdOpened event received"});
    cases.push_back({[=] { ad->onAdClosed.raise(*ad, {}, noError); }, "HandleAdClosed event received"});
    cases.push_back(
        {[=] { ad->onAdLeavingApplication.raise(*ad, {}, noError); }, "HandleAdLeavingApplication event received"});
  }
  RewardedAd* r = a.rewardedAd.get();
  cases.push_back({[=] { r->onAdLoaded.raise(*r, {}, noError); }, "HandleRewardedAdLoaded event received"});
  cases.push_back({[=] { r->onAdFailedToLoad.raise(*r, {"No fill"}, noError); },
                   "HandleRewardedAdFailedToLoad event received with message: No fill"});
  cases.push_back({[=] { r->onAdOpening.raise(*r, {}, noError); }, "HandleRewardedAdOpening event received"});
  cases.push_back({[=] { r->onAdFailedToShow.raise(*r, {"busy"}, noError); },
                   "HandleRewardedAdFailedToShow event received with message: busy"});
  cases.push_back({[=] {
                     r->onUserEarnedReward.raise(*r, {"coins", 10.0}, noError);
                   },
                   "HandleRewardedAdRewarded event received for 10 coins"});
  cases.push_back({[=] {
                     r->onUserEarnedReward.raise(*r, {"gems", 2.5}, noError);
                   },
                   "HandleRewardedAdRewarded event received for 2.5 gems"});
  // Plain decimal digits, also where the shortest form would use an exponent.
  for (const auto& [amount, text] :
       {std::pair{100000.0, "100000"}, std::pair{1e9, "1000000000"}, std::pair{0.0001, "0.0001"}}) {
    cases.push_back({[=] {
                       r->onUserEarnedReward.raise(*r, {"coins", amount}, noError);
                     },
                     std::string("HandleRewardedAdRewarded event received for ") + text + " coins"});
  }
  cases.push_back({[=] { r->onAdClosed.raise(*r, {}, noError); }, "HandleRewardedAdClosed event received"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The growth is checked, not the total, because the banner and the interstitial share their
    // texts: when the interstitial's case runs, the banner's has already written the same line.
    const int before = linesEqual(c.line);
    c.raise();
    EXPECT_EQ(linesEqual(c.line), before + 1);
  }
  EXPECT_EQ(t->engine.scene().hookErrors(), 0u);
}

// The reward through the whole path: the offer's press, the video watched to
// the end, +500 whatever the network reports.
TEST_F(AdsFixture, AWatchedVideoAddsExactly500Coins) {
  struct Case {
    std::optional<int> stored;
    double reportedAmount;
    int expected;
  };
  const int top = std::numeric_limits<std::int32_t>::max();
  // The reported 10, 0 and 1e9 all give 120 + 500 = 620, and a missing count is taken as 0. In the
  // last case top - 100 + 500 would pass the 32-bit limit by 400, so the total must stop at the
  // limit instead of wrapping to a negative number.
  for (const Case& c : {Case{120, 10.0, 620}, Case{120, 0.0, 620}, Case{120, 1e9, 620}, Case{std::nullopt, 10.0, 500},
                        Case{top - 100, 10.0, top}}) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : std::string("missing"));
    // Each case needs its own engine: a video plays once per scene load, and the missing case
    // needs a store without coins.
    start(AdNetwork::Mode::Fill);
    if (c.stored) prefs().setInt("coins", *c.stored);
    net->setReward({"coins", c.reportedAmount});
    runTo(kLoaded);
    ads().showRewardedVideo();
    // The ad is not closed before the checks, so the reward must come from the countdown running
    // out, not from the close.
    frames(kCountdown + 1);
    EXPECT_EQ(prefs().getInt("coins"), c.expected);
    EXPECT_EQ(obj("coin total").getComponent<Text>()->text, std::to_string(c.expected));
    EXPECT_FALSE(obj("video offer").activeSelf());
    EXPECT_TRUE(obj("reward confirmation").activeSelf());
    EXPECT_EQ(t->engine.scene().hookErrors(), 0u);
  }
}

TEST_F(AdsFixture, AVideoClosedEarlyGrantsNothingAndASecondPressAfterAWatchedVideoDoesNothing) {
  prefs().setInt("coins", 120);
  runTo(kLoaded);
  ads().showRewardedVideo();
  frames(kCountdown / 2);
  closeTheAd();
  // A full countdown more, so a timer still running after the close would have paid out by now.
  frames(kCountdown);
  EXPECT_EQ(prefs().getInt("coins"), 120);
  EXPECT_EQ(linesEqual("HandleRewardedAdClosed event received"), 1);

  // The same scene load: the spent video is not requested again.
  ads().showRewardedVideo();
  frames(kCountdown + 60);
  EXPECT_EQ(net->showing(), nullptr);
  EXPECT_EQ(net->counts().rewardedShown, 1);
  EXPECT_EQ(prefs().getInt("coins"), 120);

  // And after a watched one, likewise.
  start(AdNetwork::Mode::Fill);
  runTo(kLoaded);
  ads().showRewardedVideo();
  frames(kCountdown + 1);
  closeTheAd();
  ads().showRewardedVideo();
  frames(kCountdown + 60);
  // One reward only: a second would make 1000. The 120 set above belonged to the engine that start
  // replaced.
  EXPECT_EQ(prefs().getInt("coins"), 500);
  EXPECT_EQ(net->counts().rewardedShown, 1);
}

TEST_F(AdsFixture, GameOverShowsALoadedInterstitialAndRequestsTheNext) {
  runTo(kLoaded);
  // This copy shares ownership of the first ad, so it stays valid to compare with after the
  // controller has put a new one in its place.
  const auto first = ads().interstitial;
  ads().showInterstitial();
  EXPECT_EQ(net->showing(), first.get());
  EXPECT_NE(ads().interstitial, first) << "a new one is requested at once";
  EXPECT_EQ(ads().interstitial->state(), Ad::State::Loading);
  // A second end of a run before the new one has loaded shows nothing.
  closeTheAd();
  // Only the frame inside closeTheAd has passed since the new request, too few for its load; the
  // 31 frames below let it answer.
  ads().showInterstitial();
  EXPECT_EQ(net->showing(), nullptr);
  frames(31);
  ads().showInterstitial();
  EXPECT_NE(net->showing(), nullptr);
  EXPECT_EQ(net->counts().interstitialsShown, 2);
}

// While a full-screen ad covers the game, its music and effects wait, and go
// on once the ad closes, watched or not; a pressed banner covers nothing.
TEST_F(AdsFixture, MusicAndEffectsPauseWhileAFullScreenAdShowsAndGoOnAfterIt) {
  for (bool rewarded : {false, true}) {
    SCOPED_TRACE(rewarded ? "rewarded" : "interstitial");
    start(AdNetwork::Mode::Fill);
    runTo(kLoaded);
    EXPECT_TRUE(soundHeld(false));
    if (rewarded)
      ads().showRewardedVideo();
    else
      ads().showInterstitial();
    frames(1);
    EXPECT_TRUE(soundHeld(true));
    // Half the countdown, so the rewarded video is closed unwatched and the sound must come back
    // without a reward.
    frames(rewarded ? kCountdown / 2 : 60);
    EXPECT_TRUE(soundHeld(true)) << "for as long as it shows";
    closeTheAd();
    EXPECT_EQ(net->showing(), nullptr);
    EXPECT_TRUE(soundHeld(false));
  }
  start(AdNetwork::Mode::Fill);
  frames(kFrame);
  ads().loadBanner();
  frames(31);
  auto at = t->engine.locate(AdNetwork::kBannerName);
  ASSERT_TRUE(at);
  ASSERT_TRUE(net->claimPress(t->engine, *at));
  frames(2);
  // Shows that the press did open the banner; without this the sound check below would pass even
  // if the press had missed.
  EXPECT_EQ(linesEqual("HandleAdOpened event received"), 1);
  EXPECT_TRUE(soundHeld(false));
}

// A scene load under a full-screen ad: its events went with the old
// controller, so the new one lets the sound go on when the ad closes, and a
// load with no ad on screen leaves no hold behind.
TEST_F(AdsFixture, ANewControllerLetsTheSoundGoOnAfterAnEarlierScenesAd) {
  runTo(kLoaded);
  ads().showInterstitial();
  frames(1);
  ASSERT_TRUE(soundHeld(true));
  // Replaces the controller while the ad stays up, since the network belongs to the engine and not
  // to the scene. The new controller must neither release the sound now nor miss the close later.
  t->engine.loadSceneNow("T");
  frames(2);
  EXPECT_TRUE(soundHeld(true)) << "the ad still covers the game";
  closeTheAd();
  EXPECT_TRUE(soundHeld(false));

  // Pauses both buses by hand with no ad showing, like a hold left over from an earlier scene; the
  // new controller's start must clear it within its first frame.
  audio->setBusPaused(AudioBus::Music, true);
  audio->setBusPaused(AudioBus::Effects, true);
  t->engine.loadSceneNow("T");
  frames(kFrame);
  EXPECT_TRUE(soundHeld(false));
}

TEST_F(AdsFixture, LoadFailuresOnlyLogAndNothingIsRetried) {
  start(AdNetwork::Mode::Fail);
  prefs().setInt("coins", 120);
  frames(kFrame);
  const auto inter = ads().interstitial;
  runTo(600);
  // Only the interstitial's failure: the banner would write the same line, but it has not been
  // asked to load. With the rewarded ad's failure the network counts two.
  EXPECT_EQ(linesEqual("add loaded failed"), 1);
  EXPECT_EQ(linesEqual("HandleRewardedAdFailedToLoad event received with message: No fill"), 1);
  EXPECT_EQ(net->counts().loadsFailed, 2);
  ads().showInterstitial();
  ads().showRewardedVideo();
  frames(60);
  EXPECT_EQ(net->showing(), nullptr);
  EXPECT_EQ(ads().interstitial, inter) << "no new request when nothing was shown";
  EXPECT_EQ(net->counts().loadsFailed, 2);
  EXPECT_EQ(prefs().getInt("coins"), 120);
}

TEST_F(AdsFixture, ShowAddLoadsTheBannerAndTheControllersEndTakesItDown) {
  frames(kFrame);
  ads().loadBanner();
  EXPECT_EQ(linesEqual("shown add"), 1);
  frames(31);
  EXPECT_TRUE(ads().bannerView->shown());
  EXPECT_EQ(linesEqual("add loaded success"), 2) << "the interstitial's and the banner's";
  // A second call requests the banner again even though it is already shown, hence two loads in
  // the count.
  ads().loadBanner();
  frames(31);
  EXPECT_EQ(net->counts().bannerLoads, 2);
  // Keeps the banner view alive past its controller, so its state can still be read after the
  // destroy.
  const auto banner = ads().bannerView;
  t->engine.scene().destroy(obj("Ads"));
  frames(1);
  EXPECT_FALSE(banner->shown());
  EXPECT_FALSE(net->bannerShown());
}

// The ads of a controller that is gone still answer: their events find no
// controller and are dropped, without touching freed memory.
TEST_F(AdsFixture, EventsForAControllerThatIsGoneAreDropped) {
  start(AdNetwork::Mode::Slow);
  // The start has run and requested the loads, but in slow mode they are still open when the
  // controller goes.
  frames(kFrame + 10);
  const auto rewarded = ads().rewardedAd;
  t->engine.scene().destroy(obj("Ads"));
  frames(300);  // the slow loads answer now
  // Proves that the load did answer, so the missing log line below means a dropped event and not
  // one that was never raised.
  EXPECT_TRUE(rewarded->isLoaded());
  EXPECT_EQ(linesEqual("HandleRewardedAdLoaded event received"), 0);
  EXPECT_EQ(t->engine.scene().hookErrors(), 0u);
}

TEST_F(AdsFixture, WithoutANetworkThereAreNoAdsAndNoErrors) {
  start(AdNetwork::Mode::Fill, /*withNetwork=*/false);
  frames(kFrame);
  // Each entry point is called with no ads made; all must return quietly, leaving only the logged
  // notice and no hook error.
  ads().loadBanner();
  ads().showInterstitial();
  ads().showRewardedVideo();
  frames(60);
  EXPECT_TRUE(t->logged("no ad network in the engine"));
  EXPECT_EQ(t->engine.scene().hookErrors(), 0u);
}

}  // namespace
}  // namespace zibbly
