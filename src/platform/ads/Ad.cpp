/*
 * Holds what all ad kinds share: their identity, a readable kind name for log lines, and a load
 * that is passed to the network, which decides whether it may start.
 */
#include "platform/ads/Ad.hpp"

#include "platform/ads/AdNetwork.hpp"

namespace zibbly {

Ad::Ad(AdNetwork& network, Kind kind, std::string unitId)
    : network_(network), kind_(kind), unitId_(std::move(unitId)) {}

const char* Ad::kindName(Kind kind) {
  switch (kind) {
    case Kind::Banner: return "banner";
    case Kind::Interstitial: return "interstitial";
    case Kind::Rewarded: return "rewarded";
  }
  return "ad";
}

// The request's contents are not used.
void Ad::load(const AdRequest&) { network_.startLoad(*this); }

}  // namespace zibbly
