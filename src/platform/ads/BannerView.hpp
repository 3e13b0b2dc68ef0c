#pragma once
#include <memory>
#include <string>

#include "platform/ads/Ad.hpp"

namespace zibbly {

/// The one banner size the game uses: 320 x 50, scaled to the screen's width.
enum class AdSize { Banner };
/// Where a banner is anchored.
enum class AdPosition { Bottom };

/// A banner strip. Nothing shows until a load succeeds; a successful load puts
/// it on screen without a separate show, and it stays until destroyed. Every
/// further load refreshes it. A press on a shown banner is the banner's
/// (opening, leaving the application, closed).
class BannerView : public Ad {
 public:
  static std::shared_ptr<BannerView> create(AdNetwork& network, std::string unitId, AdSize size = AdSize::Banner,
                                            AdPosition position = AdPosition::Bottom);

  void loadAd(const AdRequest& request) { load(request); }
  /// Takes the banner off the screen for good; a pending load is dropped and
  /// no further events come. Harmless to repeat.
  void destroy();
  bool shown() const { return displayed(); }

  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }

 private:
  BannerView(AdNetwork& network, std::string unitId, AdSize size, AdPosition position);
  AdSize size_;
  AdPosition position_;
};

}  // namespace zibbly
