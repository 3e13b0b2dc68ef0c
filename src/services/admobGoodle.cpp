/*
 * Controls a banner, an interstitial and a rewarded video, and credits coins when the video earns
 * its reward. The flow is that of AdsController: start prepares the ads, the show methods use them
 * once loaded, and events return through guarded subscribers to the handlers. The difference lies
 * in the reward, where the new coin total is worked out here directly on the preference store
 * instead of through addCoins. Handlers are registered under their own names, so renaming one
 * means changing the string beside it too.
 */
#include "services/admobGoodle.hpp"

#include <spdlog/spdlog.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/ads/AdNetwork.hpp"
#include "platform/ads/AdRequest.hpp"
#include "platform/ads/BannerView.hpp"
#include "platform/ads/InterstitialAd.hpp"
#include "platform/ads/RewardedAd.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/ui/Text.hpp"
#include "shared/PrefKeys.hpp"

namespace zibbly {

namespace {

// A double in plain decimal digits ("10", "2.5", "100000"); magnitudes of
// 1e15 and above, and tiny ones too long to write out, keep the exponent form
// ("1e+16"). The shortest form of std::to_chars alone turns 100000 into "1e+05".
std::string decimal(double v) {
  // The buffer size decides which notation is used for small values: 0.25 fits and is written as
  // "0.25", while 1e-100 overflows 64 characters in fixed notation and is converted again below.
  char buf[64];
  // The limit keeps large values out of fixed notation: 100000 passes and prints in full, 1e16
  // goes on to the exponent form.
  if (std::abs(v) < 1e15)
    if (const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed); ec == std::errc{})
      return std::string(buf, end);
  // Without a format argument std::to_chars picks the shorter notation, which fits the buffer for
  // a double; the question mark only guards the error path.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc{} ? std::string(buf, end) : std::string("?");
}

}  // namespace

// Copies the scene references and the ad identifiers, but none of the ad objects, so two
// controllers never drive the same banner or video. The copy obtains its own ads when its onStart
// runs. Fields added later have to be listed here to be carried over.
admobGoodle::admobGoodle(const admobGoodle& other)
    : Behaviour<admobGoodle>(other),
      coin_totals(other.coin_totals),
      Rewrd_close(other.Rewrd_close),
      okay_GOT(other.okay_GOT),
      app_Id(other.app_Id),
      adUnitId(other.adUnitId),
      videoReward_id(other.videoReward_id),
      Interstial_adshere(other.Interstial_adshere) {}

// Callers must test the result for null. The warning flag is set on the first miss, so repeated
// requests do not fill the log.
AdNetwork* admobGoodle::network() {
  AdNetwork* n = engine().system<AdNetwork>();
  if (!n && !warnedNoNetwork_) {
    engine().log().warn("no ad network in the engine: ads are off");
    warnedNoNetwork_ = true;
  }
  return n;
}

// Builds the function stored in an ad's event list. It holds a handle, the handler and its name by
// value, so it can outlast both this call and the controller.
template <class Args>
std::function<void(Ad&, const Args&)> admobGoodle::to(void (admobGoodle::*handler)(Ad&, const Args&),
                                                      const char* name) {
  // A handle, not `this`: the ads outlive the controller.
  Ref<admobGoodle> self(this);
  return [self, handler, name](Ad& sender, const Args& args) {
    admobGoodle* c = self.get();
    // An event for a controller that no longer exists ends here, before anything of it is touched.
    if (!c) return;
    // Going through the scene's invoke, with the handler's name, keeps the call inside the
    // engine's own handling of hooks; calling the handler directly would bypass it.
    c->scene().invoke(*c, name, [&] { (c->*handler)(sender, args); });
  };
}

// The network must be initialised before ads are requested from it. The interstitial and the video
// start loading now, so that they can be ready by the time they are wanted; the banner is only
// created.
void admobGoodle::onStart() {
  AdNetwork* ads = network();
  if (!ads) return;
  ads->initialise(app_Id);
  RequestBanner();
  requestVideoReward_ads();
  request_Interstial_versions();
}

// Works on the common Ad base, which is why the banner and the interstitial can share it. It
// appends handlers, so calling it twice on the same ad would make them run twice.
void admobGoodle::subscribeCommon(Ad& ad) {
  ad.onAdLoaded += to(&admobGoodle::HandleOnAdLoaded, "HandleOnAdLoaded");
  ad.onAdFailedToLoad += to(&admobGoodle::HandleOnAdFailedToLoad, "HandleOnAdFailedToLoad");
  ad.onAdOpening += to(&admobGoodle::HandleOnAdOpened, "HandleOnAdOpened");
  ad.onAdClosed += to(&admobGoodle::HandleOnAdClosed, "HandleOnAdClosed");
  ad.onAdLeavingApplication += to(&admobGoodle::HandleOnAdLeavingApplication, "HandleOnAdLeavingApplication");
}

// Creates and subscribes the view without loading it; showAdd starts the load later.
void admobGoodle::RequestBanner() {
  AdNetwork* ads = network();
  if (!ads) return;
  bannerView = BannerView::create(*ads, adUnitId, AdSize::Banner, AdPosition::Bottom);
  subscribeCommon(*bannerView);
}

void admobGoodle::requestVideoReward_ads() {
  AdNetwork* ads = network();
  if (!ads) return;
  rewardedAd = RewardedAd::create(*ads, videoReward_id);
  RewardedAd& r = *rewardedAd;
  r.onAdLoaded += to(&admobGoodle::HandleRewardedAdLoaded, "HandleRewardedAdLoaded");
  r.onAdFailedToLoad += to(&admobGoodle::HandleRewardedAdFailedToLoad, "HandleRewardedAdFailedToLoad");
  r.onAdOpening += to(&admobGoodle::HandleRewardedAdOpening, "HandleRewardedAdOpening");
  r.onAdFailedToShow += to(&admobGoodle::HandleRewardedAdFailedToShow, "HandleRewardedAdFailedToShow");
  r.onUserEarnedReward += to(&admobGoodle::HandleUserEarnedReward, "HandleUserEarnedReward");
  r.onAdClosed += to(&admobGoodle::HandleRewardedAdClosed, "HandleRewardedAdClosed");
  // Loading comes last, once the handlers are in place to receive its result.
  r.loadAd(AdRequest::Builder().build());
}

void admobGoodle::request_Interstial_versions() {
  AdNetwork* ads = network();
  if (!ads) return;
  // The previous interstitial is dropped, not destroyed: a shown one stays
  // on screen (the network keeps it) until the player closes it.
  interstitial = InterstitialAd::create(*ads, Interstial_adshere);
  // The new ad starts with no handlers of this controller, so they are attached before it loads.
  subscribeCommon(*interstitial);
  interstitial->loadAd(AdRequest::Builder().build());
}

void admobGoodle::showAdd() {
  const AdRequest request = AdRequest::Builder().build();
  engine().log().info("shown add");
  // The view is null when no network was found at start, and the request is then simply not used.
  if (bannerView) bannerView->loadAd(request);
}

// Shows the current interstitial first and only then asks for its successor, because the request
// overwrites the pointer being used. An ad that is not loaded is neither shown nor replaced.
void admobGoodle::GameOver() {
  if (interstitial && interstitial->isLoaded()) {
    interstitial->show();
    request_Interstial_versions();
  }
}

// Does nothing unless a video is ready. The reward depends on the later event, not on the video
// having been shown.
void admobGoodle::UserChoseToWatchAd() {
  if (rewardedAd && rewardedAd->isLoaded()) rewardedAd->show();
}

void admobGoodle::onDestroy() {
  // Only the banner is destroyed; the check covers a controller that never created one.
  if (bannerView) bannerView->destroy();
}

void admobGoodle::onDestroyed() { onDestroy(); }

// ----- Event handlers -----

void admobGoodle::HandleOnAdLoaded(Ad&, const AdEventArgs&) { engine().log().info("add loaded success"); }

void admobGoodle::HandleOnAdFailedToLoad(Ad&, const AdErrorEventArgs&) { engine().log().info("add loaded failed"); }

void admobGoodle::HandleOnAdOpened(Ad&, const AdEventArgs&) { engine().log().info("HandleAdOpened event received"); }

void admobGoodle::HandleOnAdClosed(Ad&, const AdEventArgs&) { engine().log().info("HandleAdClosed event received"); }

void admobGoodle::HandleOnAdLeavingApplication(Ad&, const AdEventArgs&) {
  engine().log().info("HandleAdLeavingApplication event received");
}

void admobGoodle::HandleRewardedAdLoaded(Ad&, const AdEventArgs&) {
  engine().log().info("HandleRewardedAdLoaded event received");
}

void admobGoodle::HandleRewardedAdFailedToLoad(Ad&, const AdErrorEventArgs& args) {
  engine().log().info("HandleRewardedAdFailedToLoad event received with message: {}", args.message);
}

void admobGoodle::HandleRewardedAdOpening(Ad&, const AdEventArgs&) {
  engine().log().info("HandleRewardedAdOpening event received");
}

void admobGoodle::HandleRewardedAdFailedToShow(Ad&, const AdErrorEventArgs& args) {
  engine().log().info("HandleRewardedAdFailedToShow event received with message: {}", args.message);
}

// Reads the total, stores the new one, then swaps the offer for the confirmation and refreshes the
// label. The reported amount and type go to the log and do not affect the payout. The three
// interface references must be set.
void admobGoodle::HandleUserEarnedReward(Ad&, const Reward& args) {
  engine().log().info("HandleRewardedAdRewarded event received for {} {}", decimal(args.amount), args.type);
  PrefStore& prefs = engine().prefs();
  // Saturate rather than overflow: a total near the top of the range must not
  // wrap round to a debt.
  const std::int32_t coins = prefs.getInt(prefkeys::kCoins);
  // Subtracting from the maximum lets the check run without overflowing itself. For a reward of
  // 500 the room is 2147483147: a total of exactly that reaches 2147483647, and anything above it
  // is held at that maximum.
  const std::int32_t room = std::numeric_limits<std::int32_t>::max() - kRewardCoins;
  prefs.setInt(prefkeys::kCoins, coins > room ? std::numeric_limits<std::int32_t>::max() : coins + kRewardCoins);
  Rewrd_close->setActive(false);
  okay_GOT->setActive(true);
  // The label is read back from the store, so it shows the capped total rather than a separate
  // calculation.
  coin_totals->setText(std::to_string(prefs.getInt(prefkeys::kCoins)));
}

// Only logs, since the coins were already credited by the reward event, if there was one.
void admobGoodle::HandleRewardedAdClosed(Ad&, const AdEventArgs&) {
  engine().log().info("HandleRewardedAdClosed event received");
}

}  // namespace zibbly
