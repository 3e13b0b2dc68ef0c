#pragma once
#include <memory>
#include <string>

#include "platform/ads/AdEvent.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class Ad;
class AdNetwork;
class BannerView;
class InterstitialAd;
class RewardedAd;
class Text;

/// The ads controller: a banner in the menu, an interstitial when an enemy
/// ends a run, a rewarded video on request (+500 coins).
///
/// At start it initialises the ad network (the engine's AdNetwork system) and
/// requests the three ads. Every network event is written to the log; only
/// the earned reward does more. The network raises its events between frames,
/// so the handlers run on the main thread, each inside the engine's hook
/// guard. Ads outlive the controller (those of an earlier scene load are not
/// destroyed); their events then find no controller and are dropped.
///
/// While a full-screen ad (the interstitial or the rewarded video) covers
/// the game, as the ad networks ask, the game's music and effects pause,
/// each where it is, and go on when the ad closes: the opening and closed
/// handlers hold and release both buses of the audio system. A controller
/// that starts while an earlier scene's ad still covers the game (that
/// scene's controller gone with its events) releases the sound when that ad
/// closes; with none on screen it makes sure no hold is left.
///
/// With no AdNetwork in the engine (tests of other parts) there are no ads:
/// every operation does nothing, and the start says so once in the log.
class AdsController : public Behaviour<AdsController> {
 public:
  ZIBBLY_COMPONENT(AdsController)

  /// What a watched video adds to the stored coins, whatever the network reports.
  static constexpr int kRewardCoins = 500;

  AdsController() = default;
  /// A copy keeps the scene's fields and starts with no ads of its own.
  AdsController(const AdsController& other);

  Ref<Text> coinTotal;
  Ref<GameObject> rewardOffer;
  Ref<GameObject> rewardConfirmation;
  std::string appId;
  std::string bannerUnitId;
  std::string rewardedUnitId;
  std::string interstitialUnitId;
  std::shared_ptr<BannerView> bannerView;
  std::shared_ptr<RewardedAd> rewardedAd;
  std::shared_ptr<InterstitialAd> interstitial;

  void onStart() override;
  /// The engine's destroy hook (through destroyBanner): destroys the banner.
  void onDestroyed() override;

  /// Creates the banner view (not loaded: nothing shows yet).
  void createBanner();
  /// Creates the rewarded ad and loads it.
  void requestRewardedVideo();
  /// Creates a new interstitial (dropping the previous one) and loads it.
  void requestInterstitial();
  /// Loads the banner (shown as soon as the load succeeds).
  void loadBanner();
  /// Shows the interstitial if one is loaded, and requests the next.
  void showInterstitial();
  /// Shows the rewarded video if one is loaded.
  void showRewardedVideo();
  /// Destroys the banner view.
  void destroyBanner();

  // Banner and interstitial events.
  void HandleOnAdLoaded(Ad& sender, const AdEventArgs& args);
  void HandleOnAdFailedToLoad(Ad& sender, const AdErrorEventArgs& args);
  void HandleOnAdOpened(Ad& sender, const AdEventArgs& args);
  void HandleOnAdClosed(Ad& sender, const AdEventArgs& args);
  void HandleOnAdLeavingApplication(Ad& sender, const AdEventArgs& args);
  // Rewarded video events.
  void HandleRewardedAdLoaded(Ad& sender, const AdEventArgs& args);
  void HandleRewardedAdFailedToLoad(Ad& sender, const AdErrorEventArgs& args);
  void HandleRewardedAdOpening(Ad& sender, const AdEventArgs& args);
  void HandleRewardedAdFailedToShow(Ad& sender, const AdErrorEventArgs& args);
  /// Grants the reward: +500 stored coins, the offer closed, the confirmation shown.
  void HandleUserEarnedReward(Ad& sender, const Reward& args);
  void HandleRewardedAdClosed(Ad& sender, const AdEventArgs& args);

 private:
  AdNetwork* network();
  /// A subscriber that runs `handler` on this controller, if it still exists.
  template <class Args>
  std::function<void(Ad&, const Args&)> to(void (AdsController::*handler)(Ad&, const Args&), const char* name);
  /// Banner and interstitial share their five handlers.
  void subscribeCommon(Ad& ad);
  /// Pauses the music and effects buses while a full-screen ad covers the
  /// game, or lets them go on.
  void holdSoundForAd(bool hold);
  /// Lets the sound go on when an earlier scene's ad closes.
  void releaseSoundAfterAd(Ad& sender, const AdEventArgs& args);

  bool warnedNoNetwork_ = false;
};

}  // namespace zibbly
