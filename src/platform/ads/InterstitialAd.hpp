#pragma once
#include <memory>
#include <string>

#include "platform/ads/Ad.hpp"

namespace zibbly {

/// A full-screen ad with a close control. It loads once and shows once:
/// after it has been closed it is spent, and the game requests a new one.
class InterstitialAd : public Ad {
 public:
  static std::shared_ptr<InterstitialAd> create(AdNetwork& network, std::string unitId);

  void loadAd(const AdRequest& request) { load(request); }
  /// True only while the ad can be shown now.
  bool isLoaded() const { return state() == State::Loaded; }
  /// Covers the game until the player closes it (opening, then closed). Does
  /// nothing, with a log line, unless the ad is loaded and no other
  /// full-screen ad is up.
  void show();

 private:
  InterstitialAd(AdNetwork& network, std::string unitId);
};

}  // namespace zibbly
