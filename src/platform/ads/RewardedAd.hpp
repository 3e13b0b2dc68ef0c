#pragma once
#include <memory>
#include <string>

#include "platform/ads/Ad.hpp"

namespace zibbly {

/// A full-screen video with a countdown. The reward is earned when the
/// countdown (real time) runs out; the close control works throughout, and
/// closing before the end grants nothing. Loads once, shows once.
class RewardedAd : public Ad {
 public:
  static std::shared_ptr<RewardedAd> create(AdNetwork& network, std::string unitId);

  void loadAd(const AdRequest& request) { load(request); }
  bool isLoaded() const { return state() == State::Loaded; }
  /// Shows the video; when it cannot (not loaded, or another full-screen ad
  /// is up), onAdFailedToShow comes instead.
  void show();

  /// The show could not start; the message says why.
  AdEvent<AdErrorEventArgs> onAdFailedToShow;
  /// The countdown ran out: the player has earned the reward.
  AdEvent<Reward> onUserEarnedReward;

 private:
  friend class AdNetwork;
  RewardedAd(AdNetwork& network, std::string unitId);
  double countdownLeft_ = 0.0;
  bool rewarded_ = false;
};

}  // namespace zibbly
