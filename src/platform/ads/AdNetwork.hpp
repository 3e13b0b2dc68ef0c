#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/Ad.hpp"
#include "platform/ads/AdEvent.hpp"
#include "platform/core/Overlay.hpp"
#include "platform/core/ScreenFit.hpp"
#include "platform/engine/EngineSystem.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

class Renderer;
class RewardedAd;

/// The game's own ad network, standing in for a mobile advertising SDK with
/// the operations the ads controller uses: initialise, banner views,
/// interstitials and rewarded ads, loads, shows and their events.
///
/// Time: loads answer after a delay of real time (not game time, so a paused
/// game still gets its ads): Fill and Fail after `loadSeconds`, Slow after
/// `slowLoadSeconds`; Fail answers with a failure. The rewarded countdown is
/// real time as well. The network counts the time in its frameStart, from the
/// frame's real duration (1/60 s per headless frame).
///
/// Events: every event is queued and raised in the next frameStart, on the main
/// thread, before the frame's first start batch: never from inside the call
/// that caused it. A handler that throws is logged; the others still run.
///
/// Screen: a shown banner spans the bottom of the viewport, standing on its
/// bottom safe inset (a phone's home bar), in the strip the engine keeps for
/// it from the first frame whether a banner shows or not
/// (Engine::setBannerStripPerWidth, kBannerHeightPerWidth): the world and the
/// interface are laid out above that strip, so nothing moves when a banner
/// comes or goes and nothing meant for the game lies under it. A full-screen
/// ad dims the game behind a card, with a close control in the top right
/// corner, clear of a notch (scene name "AdClose" for Engine::locate and
/// scenario clicks). While a full-screen ad is up it takes every pointer
/// press; a shown banner takes the presses on it. Its press priority (an
/// overlay's) puts its claims before the interface's, whatever order the
/// systems were added in. It draws through the Renderer when there is one (a
/// layer above the interface and the overlay labels); headless, it draws
/// nothing and behaves the same.
class AdNetwork : public EngineSystem {
 public:
  enum class Mode { Fill, Fail, Slow };
  struct Timing {
    double loadSeconds = 0.5;
    double slowLoadSeconds = 4.0;
    double rewardSeconds = 5.0;
  };
  /// What the network has done so far, for the run report.
  struct Counts {
    long long bannerLoads = 0;   ///< banner loads that succeeded
    long long bannerClicks = 0;  ///< presses that landed on a shown banner
    long long interstitialsShown = 0;
    long long rewardedShown = 0;
    long long rewardsGranted = 0;
    long long loadsFailed = 0;
  };
  /// Screen rectangles (viewport pixels, origin top-left) for a viewport size.
  struct Layout {
    OverlayRect banner;
    OverlayRect card;
    OverlayRect close;
  };

  /// The name a scenario or test uses to find the close control of a shown ad.
  static constexpr const char* kCloseName = "AdClose";
  /// The name of a shown banner, for the same purpose.
  static constexpr const char* kBannerName = "AdBanner";
  /// The renderer layer the ads draw in: above the overlay labels.
  static constexpr int kLayerOrder = 1500;

  /// "fill", "fail" or "slow".
  static std::optional<Mode> parseMode(std::string_view name);
  static const char* modeName(Mode mode);
  /// The standard banner's shape (320 x 50), spanning the viewport's width.
  static constexpr float kBannerHeightPerWidth = 50.0f / 320.0f;
  static Layout layout(Vec2 viewport, SafeInsets insets = {});

  AdNetwork(Mode mode, std::shared_ptr<spdlog::logger> log);
  AdNetwork(Mode mode, std::shared_ptr<spdlog::logger> log, Timing timing);
  ~AdNetwork() override;

  const char* systemName() const override { return "ads"; }

  /// Starts the network for this app. Loads asked for before it fail.
  void initialise(const std::string& appId);
  bool initialised() const { return initialised_; }
  const std::string& appId() const { return appId_; }
  Mode mode() const { return mode_; }
  const Timing& timing() const { return timing_; }

  /// What a rewarded ad grants when its countdown ends (default: 10 "coins").
  void setReward(Reward reward) { reward_ = std::move(reward); }
  const Reward& reward() const { return reward_; }

  /// The full-screen ad on screen, or nullptr.
  Ad* showing() const { return showing_.get(); }
  /// Real seconds left on the shown rewarded ad's countdown (0 when none).
  double rewardCountdown() const;
  /// Whether any banner is on screen.
  bool bannerShown() const;
  const Counts& counts() const { return counts_; }
  /// Events waiting for the next frameStart.
  std::size_t queuedEvents() const { return queue_.size(); }

  // ----- EngineSystem -----
  void frameStart(Engine& engine) override;
  int pressPriority() const override { return kPressOverlay; }
  bool claimPress(Engine& engine, Vec2 screen) override;
  std::optional<Vec2> locate(Engine& engine, const std::string& name) override;

 private:
  friend class Ad;
  friend class BannerView;
  friend class InterstitialAd;
  friend class RewardedAd;

  // Called by the ad objects.
  void created(Ad& ad);
  void startLoad(Ad& ad);
  /// Puts a loaded full-screen ad on screen; the reason when it cannot.
  std::optional<std::string> beginShow(Ad& ad);
  void destroyBanner(Ad& ad);
  void failToShow(RewardedAd& ad, std::string message);

  template <class Args>
  void post(Ad& ad, AdEvent<Args> Ad::*event, Args args);
  template <class Args>
  void postRewarded(RewardedAd& ad, AdEvent<Args> RewardedAd::*event, Args args);
  void keep(const std::shared_ptr<Ad>& ad);
  void advance(double seconds);
  void finishLoad(Ad& ad);
  void close();
  void deliver();
  void prune();
  void draw(Renderer& renderer);
  Vec2 viewport() const;
  SafeInsets insets() const;

  Mode mode_;
  std::shared_ptr<spdlog::logger> log_;
  Timing timing_;
  Reward reward_{"coins", 10.0};
  bool initialised_ = false;
  std::string appId_;
  Engine* engine_ = nullptr;
  bool layerAdded_ = false;
  std::vector<std::shared_ptr<Ad>> kept_;     // loading or on screen
  std::shared_ptr<Ad> showing_;               // the full-screen ad up now
  std::vector<std::function<void()>> queue_;  // events for the next frameStart
  Counts counts_;
};

}  // namespace zibbly
