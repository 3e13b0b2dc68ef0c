/*
 * Runs the game's banner, interstitial and rewarded video, and pauses the game's sound while a
 * full-screen ad is open. onStart initialises the ad network, then creates the three ads; the show
 * methods display an ad only if it has loaded. Results come back as ad events, which reach the
 * handlers through the wrappers made by to(). Without an ad network no ads are created, and the
 * load and show calls find nothing to act on.
 */
#include "services/AdsController.hpp"

#include <spdlog/spdlog.h>

#include <charconv>
#include <cmath>

#include "platform/ads/AdNetwork.hpp"
#include "platform/ads/AdRequest.hpp"
#include "platform/ads/BannerView.hpp"
#include "platform/ads/InterstitialAd.hpp"
#include "platform/ads/RewardedAd.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Scene.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/ui/Text.hpp"
#include "shared/CoinTotal.hpp"

namespace zibbly {

namespace {

// A double in plain decimal digits ("10", "2.5", "100000"); magnitudes of
// 1e15 and above, and tiny ones too long to write out, keep the exponent form
// ("1e+16"). The shortest form of std::to_chars alone turns 100000 into "1e+05".
std::string decimal(double v) {
  char buf[64];
  // Below 1e15 the whole part has at most 15 digits and fits the buffer. A value like 1e-300 needs
  // some 300 places, so the conversion fails and the general form below takes over.
  if (std::abs(v) < 1e15)
    if (const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed); ec == std::errc{})
      return std::string(buf, end);
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc{} ? std::string(buf, end) : std::string("?");
}

}  // namespace

// Copies the wiring and the identifiers only. The ads and the warning flag are left out, so a copy
// creates its own ads in onStart. A new field that copies should share must be added here by hand.
AdsController::AdsController(const AdsController& other)
    : Behaviour<AdsController>(other),
      coinTotal(other.coinTotal),
      rewardOffer(other.rewardOffer),
      rewardConfirmation(other.rewardConfirmation),
      appId(other.appId),
      bannerUnitId(other.bannerUnitId),
      rewardedUnitId(other.rewardedUnitId),
      interstitialUnitId(other.interstitialUnitId) {}

// May return null, and each caller must check. The flag limits the warning to one per controller,
// though several methods ask.
AdNetwork* AdsController::network() {
  AdNetwork* n = engine().system<AdNetwork>();
  if (!n && !warnedNoNetwork_) {
    engine().log().warn("no ad network in the engine: ads are off");
    warnedNoNetwork_ = true;
  }
  return n;
}

// Turns a member function into an event callback that runs through the scene's invoke under the
// given name. The name is kept as a bare pointer, so pass a string literal.
template <class Args>
std::function<void(Ad&, const Args&)> AdsController::to(void (AdsController::*handler)(Ad&, const Args&),
                                                        const char* name) {
  // A handle, not `this`: the ads outlive the controller.
  Ref<AdsController> self(this);
  return [self, handler, name](Ad& sender, const Args& args) {
    AdsController* c = self.get();
    // An event that arrives after the controller has gone is dropped.
    if (!c) return;
    c->scene().invoke(*c, name, [&] { (c->*handler)(sender, args); });
  };
}

void AdsController::onStart() {
  AdNetwork* ads = network();
  if (!ads) return;
  ads->initialise(appId);
  // An ad may already cover the screen when this controller starts, and the one that opened it may
  // be gone, its callbacks doing nothing. So this one releases the sound when that ad closes; with
  // no ad showing, it clears any leftover pause at once.
  if (Ad* covering = ads->showing())
    covering->onAdClosed += to(&AdsController::releaseSoundAfterAd, "releaseSoundAfterAd");
  else
    holdSoundForAd(false);
  createBanner();
  requestRewardedVideo();
  requestInterstitial();
}

// Shared by the banner and the interstitial, which is why the open and close handlers check the
// sender's kind. The rewarded video has its own set.
void AdsController::subscribeCommon(Ad& ad) {
  ad.onAdLoaded += to(&AdsController::HandleOnAdLoaded, "HandleOnAdLoaded");
  ad.onAdFailedToLoad += to(&AdsController::HandleOnAdFailedToLoad, "HandleOnAdFailedToLoad");
  ad.onAdOpening += to(&AdsController::HandleOnAdOpened, "HandleOnAdOpened");
  ad.onAdClosed += to(&AdsController::HandleOnAdClosed, "HandleOnAdClosed");
  ad.onAdLeavingApplication += to(&AdsController::HandleOnAdLeavingApplication, "HandleOnAdLeavingApplication");
}

void AdsController::createBanner() {
  AdNetwork* ads = network();
  if (!ads) return;
  // Only created here; its content is requested by loadBanner.
  bannerView = BannerView::create(*ads, bannerUnitId, AdSize::Banner, AdPosition::Bottom);
  subscribeCommon(*bannerView);
}

void AdsController::requestRewardedVideo() {
  AdNetwork* ads = network();
  if (!ads) return;
  rewardedAd = RewardedAd::create(*ads, rewardedUnitId);
  RewardedAd& r = *rewardedAd;
  r.onAdLoaded += to(&AdsController::HandleRewardedAdLoaded, "HandleRewardedAdLoaded");
  r.onAdFailedToLoad += to(&AdsController::HandleRewardedAdFailedToLoad, "HandleRewardedAdFailedToLoad");
  r.onAdOpening += to(&AdsController::HandleRewardedAdOpening, "HandleRewardedAdOpening");
  r.onAdFailedToShow += to(&AdsController::HandleRewardedAdFailedToShow, "HandleRewardedAdFailedToShow");
  r.onUserEarnedReward += to(&AdsController::HandleUserEarnedReward, "HandleUserEarnedReward");
  r.onAdClosed += to(&AdsController::HandleRewardedAdClosed, "HandleRewardedAdClosed");
  // Loaded after the subscriptions, so no event of this load can come before its handler is
  // attached.
  r.loadAd(AdRequest::Builder().build());
}

void AdsController::requestInterstitial() {
  AdNetwork* ads = network();
  if (!ads) return;
  // The previous interstitial is dropped, not destroyed: a shown one stays
  // on screen (the network keeps it) until the player closes it.
  interstitial = InterstitialAd::create(*ads, interstitialUnitId);
  subscribeCommon(*interstitial);
  interstitial->loadAd(AdRequest::Builder().build());
}

void AdsController::loadBanner() {
  const AdRequest request = AdRequest::Builder().build();
  engine().log().info("shown add");
  if (bannerView) bannerView->loadAd(request);
}

void AdsController::showInterstitial() {
  // An ad that is not ready is skipped, not waited for, and the pending request stays in place.
  if (interstitial && interstitial->isLoaded()) {
    interstitial->show();
    // Replaces the ad just shown with a fresh request, so the next one can load while this one is
    // still on screen.
    requestInterstitial();
  }
}

void AdsController::showRewardedVideo() {
  // Does nothing until the video has loaded.
  if (rewardedAd && rewardedAd->isLoaded()) rewardedAd->show();
}

void AdsController::destroyBanner() {
  if (bannerView) bannerView->destroy();
}

// The banner is not a scene object, so it has to be taken down explicitly when the controller
// goes.
void AdsController::onDestroyed() { destroyBanner(); }

// Sets a state and keeps no count: a single release ends the pause, however many holds came before
// it.
void AdsController::holdSoundForAd(bool hold) {
  if (auto* audio = engine().system<AudioSystem>())
    for (AudioBus bus : {AudioBus::Music, AudioBus::Effects}) audio->setBusPaused(bus, hold);
}

void AdsController::releaseSoundAfterAd(Ad&, const AdEventArgs&) { holdSoundForAd(false); }

// ----- Event handlers -----

void AdsController::HandleOnAdLoaded(Ad&, const AdEventArgs&) { engine().log().info("add loaded success"); }

void AdsController::HandleOnAdFailedToLoad(Ad&, const AdErrorEventArgs&) { engine().log().info("add loaded failed"); }

// A banner opens and closes too, when it is pressed: it covers nothing.
void AdsController::HandleOnAdOpened(Ad& sender, const AdEventArgs&) {
  engine().log().info("HandleAdOpened event received");
  if (sender.kind() != Ad::Kind::Banner) holdSoundForAd(true);
}

void AdsController::HandleOnAdClosed(Ad& sender, const AdEventArgs&) {
  engine().log().info("HandleAdClosed event received");
  // Without the check, a banner closing would release the sound regardless of a full-screen ad.
  if (sender.kind() != Ad::Kind::Banner) holdSoundForAd(false);
}

void AdsController::HandleOnAdLeavingApplication(Ad&, const AdEventArgs&) {
  engine().log().info("HandleAdLeavingApplication event received");
}

void AdsController::HandleRewardedAdLoaded(Ad&, const AdEventArgs&) {
  engine().log().info("HandleRewardedAdLoaded event received");
}

void AdsController::HandleRewardedAdFailedToLoad(Ad&, const AdErrorEventArgs& args) {
  engine().log().info("HandleRewardedAdFailedToLoad event received with message: {}", args.message);
}

void AdsController::HandleRewardedAdOpening(Ad&, const AdEventArgs&) {
  engine().log().info("HandleRewardedAdOpening event received");
  // No kind check is needed, as only the rewarded video is subscribed to this handler.
  holdSoundForAd(true);
}

void AdsController::HandleRewardedAdFailedToShow(Ad&, const AdErrorEventArgs& args) {
  engine().log().info("HandleRewardedAdFailedToShow event received with message: {}", args.message);
}

// The coins are granted on this event, not on closing, so a video closed without a reward pays
// nothing. The network's amount is only logged: whatever it says, kRewardCoins is added.
void AdsController::HandleUserEarnedReward(Ad&, const Reward& args) {
  engine().log().info("HandleRewardedAdRewarded event received for {} {}", decimal(args.amount), args.type);
  const std::int32_t coins = addCoins(engine().prefs(), kRewardCoins);
  // The offer, the confirmation and the total are used unchecked, so they must be wired before a
  // video can be rewarded.
  rewardOffer->setActive(false);
  rewardConfirmation->setActive(true);
  coinTotal->setText(std::to_string(coins));
}

void AdsController::HandleRewardedAdClosed(Ad&, const AdEventArgs&) {
  engine().log().info("HandleRewardedAdClosed event received");
  // Runs with or without a reward, so the sound comes back either way.
  holdSoundForAd(false);
}

}  // namespace zibbly
