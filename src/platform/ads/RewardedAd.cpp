/*
 * Creates rewarded ads and asks the network to show them, turning a refusal into a failure event.
 */
#include "platform/ads/RewardedAd.hpp"

#include "platform/ads/AdNetwork.hpp"

namespace zibbly {

RewardedAd::RewardedAd(AdNetwork& network, std::string unitId) : Ad(network, Kind::Rewarded, std::move(unitId)) {}

std::shared_ptr<RewardedAd> RewardedAd::create(AdNetwork& network, std::string unitId) {
  std::shared_ptr<RewardedAd> ad(new RewardedAd(network, std::move(unitId)));
  network.created(*ad);
  return ad;
}

void RewardedAd::show() {
  // The reason is moved into failToShow, so the caller hears of it through onAdFailedToShow.
  if (auto refused = network_.beginShow(*this)) network_.failToShow(*this, std::move(*refused));
}

}  // namespace zibbly
