#pragma once
#include <memory>
#include <string>

#include "platform/ads/AdEvent.hpp"
#include "platform/ads/AdRequest.hpp"

namespace zibbly {

class AdNetwork;

/// What every ad object of the local ad network has: its unit, its state and
/// the five events shared by all kinds. Ad objects are made by the `create`
/// functions of BannerView, InterstitialAd and RewardedAd and shared: the
/// network keeps an ad alive while it loads or is on screen, so dropping the
/// caller's pointer never pulls an ad out from under the player.
///
/// @warning Use an ad object only while its network exists (the engine owns
/// the network; ad objects held by components go first at teardown).
class Ad : public std::enable_shared_from_this<Ad> {
 public:
  enum class Kind { Banner, Interstitial, Rewarded };
  enum class State {
    Idle,       ///< made, not loaded
    Loading,    ///< a load is under way; its result comes as an event
    Loaded,     ///< ready: a banner is on screen, a full-screen ad can be shown
    Failed,     ///< the last load failed; it may be loaded again
    Showing,    ///< a full-screen ad covers the game
    Spent,      ///< a full-screen ad that was shown and closed: it cannot show again
    Destroyed,  ///< a destroyed banner
  };

  virtual ~Ad() = default;
  Ad(const Ad&) = delete;
  Ad& operator=(const Ad&) = delete;

  Kind kind() const { return kind_; }
  const std::string& unitId() const { return unitId_; }
  State state() const { return state_; }
  static const char* kindName(Kind kind);

  /// The load finished and the ad can be shown (a banner: is on screen).
  AdEvent<AdEventArgs> onAdLoaded;
  /// The load failed; the message says why.
  AdEvent<AdErrorEventArgs> onAdFailedToLoad;
  /// The ad opened over the game (shown, or a banner was clicked).
  AdEvent<AdEventArgs> onAdOpening;
  /// The ad closed and the game is in front again.
  AdEvent<AdEventArgs> onAdClosed;
  /// The player clicked the ad and would leave the game for the advertiser.
  AdEvent<AdEventArgs> onAdLeavingApplication;

 protected:
  Ad(AdNetwork& network, Kind kind, std::string unitId);
  /// Starts a load unless one is under way or the ad can no longer load.
  void load(const AdRequest& request);
  /// A banner on screen.
  bool displayed() const { return displayed_; }

  AdNetwork& network_;

 private:
  friend class AdNetwork;
  Kind kind_;
  std::string unitId_;
  State state_ = State::Idle;
  double loadLeft_ = 0.0;   // real seconds until the running load answers
  bool displayed_ = false;  // a banner on screen
};

}  // namespace zibbly
