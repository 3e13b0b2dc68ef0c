/*
 * Creates banner ads and takes them down by handing both steps to the network, which does the
 * actual work.
 */
#include "platform/ads/BannerView.hpp"

#include "platform/ads/AdNetwork.hpp"

namespace zibbly {

BannerView::BannerView(AdNetwork& network, std::string unitId, AdSize size, AdPosition position)
    : Ad(network, Kind::Banner, std::move(unitId)), size_(size), position_(position) {}

std::shared_ptr<BannerView> BannerView::create(AdNetwork& network, std::string unitId, AdSize size,
                                               AdPosition position) {
  // The constructor is private, so std::make_shared cannot reach it; created() runs once the
  // shared_ptr owns the ad.
  std::shared_ptr<BannerView> ad(new BannerView(network, std::move(unitId), size, position));
  network.created(*ad);
  return ad;
}

void BannerView::destroy() { network_.destroyBanner(*this); }

}  // namespace zibbly
