/*
 * Creates interstitials, registers each with the network, and asks the network to put them on
 * screen; a refused show ends as a warning in the network's log.
 */
#include "platform/ads/InterstitialAd.hpp"

#include <spdlog/spdlog.h>

#include "platform/ads/AdNetwork.hpp"

namespace zibbly {

InterstitialAd::InterstitialAd(AdNetwork& network, std::string unitId)
    : Ad(network, Kind::Interstitial, std::move(unitId)) {}

std::shared_ptr<InterstitialAd> InterstitialAd::create(AdNetwork& network, std::string unitId) {
  std::shared_ptr<InterstitialAd> ad(new InterstitialAd(network, std::move(unitId)));
  network.created(*ad);
  return ad;
}

void InterstitialAd::show() {
  // beginShow hands back a reason only on refusal; an empty optional means the ad is up.
  if (auto refused = network_.beginShow(*this))
    network_.log_->warn("ads: interstitial {} not shown: {}", unitId(), *refused);
}

}  // namespace zibbly
