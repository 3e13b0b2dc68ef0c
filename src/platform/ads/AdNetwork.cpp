/*
 * Runs house ads as a state machine driven by real frame time. Ad objects ask for a load or a
 * show; frameStart counts the running loads and the reward countdown down, then raises the queued
 * events, then lets go of ads that no longer need keeping. State changes happen at once, while
 * handlers hear of them through queue_, so a handler may find the ad further on than its event
 * says. kept_ and showing_ share ownership of ads in use. Drawing, presses and locate all take
 * their rectangles from layout, so what is seen and what is pressed agree.
 */
#include "platform/ads/AdNetwork.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ads/BannerView.hpp"
#include "platform/ads/RewardedAd.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/render/Renderer.hpp"

namespace zibbly {

namespace {

// Loads and countdowns are sums of frame times: allow for their rounding, so
// 30 frames of 1/60 s make a 0.5 s load.
constexpr double kTimeEpsilon = 1e-9;

bool inside(const OverlayRect& r, Vec2 p) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }

// Flips y from the layout's top-down axis to the bottom-up axis presses use. On a 540 x 960
// viewport without insets the banner is 84.375 high from y = 875.625, so its centre comes out as
// (270, 42.1875).
Vec2 centreBottomLeft(const OverlayRect& r, Vec2 viewport) {
  return {r.x + r.w * 0.5f, viewport.y - (r.y + r.h * 0.5f)};
}

SDL_FRect toSdl(const OverlayRect& r) { return {r.x, r.y, r.w, r.h}; }

LabelStyle labelStyle(float size, Color color, LabelStyle::Align align = LabelStyle::Align::Center) {
  LabelStyle s;
  s.fontSize = size;
  s.color = color;
  s.outline = Color{0, 0, 0, 0};
  s.align = align;
  return s;
}

// The house-ad look: the game's cream card, orange accents, dark ink.
constexpr Color kCream = Color::rgb(0xFFF8E7);
constexpr Color kOrange = Color::rgb(0xFF7A3D);
constexpr Color kYellow = Color::rgb(0xFFD23F);
constexpr Color kInk = Color::rgb(0x203040);

void drawBadge(Renderer& r, float x, float y, float h) {
  const OverlayRect badge{x, y, h * 1.6f, h};
  r.fillRoundedRect(toSdl(badge), h * 0.3f, kYellow);
  r.drawText("Ad", toSdl(badge), labelStyle(h * 0.7f, kInk));
}

}  // namespace

std::optional<AdNetwork::Mode> AdNetwork::parseMode(std::string_view name) {
  if (name == "fill") return Mode::Fill;
  if (name == "fail") return Mode::Fail;
  if (name == "slow") return Mode::Slow;
  return std::nullopt;
}

const char* AdNetwork::modeName(Mode mode) {
  switch (mode) {
    case Mode::Fill: return "fill";
    case Mode::Fail: return "fail";
    case Mode::Slow: return "slow";
  }
  // Reached only by a value outside the enum; the switch has no default, so compilers can warn
  // when a new mode is not handled.
  return "?";
}

AdNetwork::Layout AdNetwork::layout(Vec2 viewport, SafeInsets insets) {
  const float w = viewport.x, h = viewport.y;
  Layout l;
  // The standard 320 x 50 banner, scaled to the full width, on the home bar.
  const float bannerH = w * kBannerHeightPerWidth;
  l.banner = {0.0f, h - insets.bottom - bannerH, w, bannerH};
  l.card = {w * 0.08f, h * 0.16f, w * 0.84f, h * 0.68f};
  // Big enough for a thumb (44 CSS pixels on a 360-pixel phone, whose game
  // column is 331 wide), in the corner where players look for it, under a notch.
  const float side = std::max(w * 0.14f, 24.0f), margin = w * 0.035f;
  // On a 540 x 960 viewport without insets, side is 75.6 and margin 18.9, which puts the control
  // at (445.5, 18.9). The floor of 24 takes over below a width of about 171.
  l.close = {w - side - margin, insets.top + margin, side, side};
  return l;
}

AdNetwork::AdNetwork(Mode mode, std::shared_ptr<spdlog::logger> log) : AdNetwork(mode, std::move(log), Timing{}) {}

AdNetwork::AdNetwork(Mode mode, std::shared_ptr<spdlog::logger> log, Timing timing)
    : mode_(mode), log_(std::move(log)), timing_(timing) {}

AdNetwork::~AdNetwork() = default;

void AdNetwork::initialise(const std::string& appId) {
  // The first app id stays for the network's lifetime; a repeated call changes nothing. An empty
  // id is only warned about, and the network starts all the same.
  if (initialised_) {
    log_->debug("ads: initialise again ({}); already running for {}", appId, appId_);
    return;
  }
  if (appId.empty()) log_->warn("ads: initialised without an app id");
  initialised_ = true;
  appId_ = appId;
  log_->debug("ads: initialise {} (mode {})", appId, modeName(mode_));
}

double AdNetwork::rewardCountdown() const {
  if (!showing_ || showing_->kind() != Ad::Kind::Rewarded) return 0.0;
  // The raw value goes below zero, because advance keeps subtracting while the ad stays up after
  // the reward; callers see 0 from then on.
  return std::max(0.0, static_cast<RewardedAd&>(*showing_).countdownLeft_);
}

bool AdNetwork::bannerShown() const {
  return std::any_of(kept_.begin(), kept_.end(), [](const auto& a) { return a->displayed_; });
}

// ----- Called by the ad objects -----

void AdNetwork::created(Ad& ad) {
  if (!initialised_)
    log_->warn("ads: {} {} made before the network was initialised", Ad::kindName(ad.kind()), ad.unitId());
  log_->debug("ads: {} {} created", Ad::kindName(ad.kind()), ad.unitId());
}

void AdNetwork::startLoad(Ad& ad) {
  const char* kind = Ad::kindName(ad.kind());
  switch (ad.state_) {
    case Ad::State::Destroyed: log_->warn("ads: load of a destroyed banner {} ignored", ad.unitId()); return;
    case Ad::State::Loading: log_->debug("ads: {} {} is loading already", kind, ad.unitId()); return;
    case Ad::State::Loaded:
      if (ad.kind() != Ad::Kind::Banner) {
        log_->debug("ads: {} {} is loaded already", kind, ad.unitId());
        return;
      }
      // displayed_ is left alone, so the strip stays on screen during a refresh and also when that
      // refresh fails.
      break;  // a banner refreshes
    case Ad::State::Showing:
    case Ad::State::Spent:
      // The failure is posted without touching the state: marking a showing ad Failed would
      // contradict showing_, and a spent one would become loadable again.
      ++counts_.loadsFailed;
      post(ad, &Ad::onAdFailedToLoad, AdErrorEventArgs{"this ad has been shown; make a new one"});
      return;
    case Ad::State::Idle:
    case Ad::State::Failed: break;
  }
  std::string refused;
  if (!initialised_)
    refused = "the ad network is not initialised";
  else if (ad.unitId().empty())
    refused = "no ad unit id";
  if (!refused.empty()) {
    // Failed, unlike Spent, can be loaded again, so a load refused before initialise works when
    // repeated after it.
    ad.state_ = Ad::State::Failed;
    ++counts_.loadsFailed;
    log_->warn("ads: {} load refused: {}", kind, refused);
    post(ad, &Ad::onAdFailedToLoad, AdErrorEventArgs{refused});
    return;
  }
  ad.state_ = Ad::State::Loading;
  // The wait is fixed here, once per load. With the default 0.5 s and frames of 1/60 s, the 30th
  // advance finishes it.
  ad.loadLeft_ = mode_ == Mode::Slow ? timing_.slowLoadSeconds : timing_.loadSeconds;
  keep(ad.shared_from_this());
  log_->debug("ads: {} {} load requested", kind, ad.unitId());
}

std::optional<std::string> AdNetwork::beginShow(Ad& ad) {
  // Checked before the ad's own state, so showing the same ad twice reports that another ad is on
  // screen. Both refusals leave the ad as it was, and a loaded one can still be shown later.
  if (showing_) return std::string("another ad is on screen");
  if (ad.state_ != Ad::State::Loaded) return std::string("the ad is not loaded");
  ad.state_ = Ad::State::Showing;
  showing_ = ad.shared_from_this();
  // A loaded full-screen ad that waits for its show is neither loading nor displayed, so prune has
  // dropped it from kept_ and the caller's pointer held it until now.
  keep(showing_);
  if (ad.kind() == Ad::Kind::Rewarded) {
    auto& rewarded = static_cast<RewardedAd&>(ad);
    rewarded.countdownLeft_ = timing_.rewardSeconds;
    rewarded.rewarded_ = false;
    ++counts_.rewardedShown;
  } else {
    ++counts_.interstitialsShown;
  }
  log_->info("ads: showing {} {}", Ad::kindName(ad.kind()), ad.unitId());
  post(ad, &Ad::onAdOpening, AdEventArgs{});
  return std::nullopt;
}

void AdNetwork::failToShow(RewardedAd& ad, std::string message) {
  log_->warn("ads: rewarded {} not shown: {}", ad.unitId(), message);
  postRewarded(ad, &RewardedAd::onAdFailedToShow, AdErrorEventArgs{std::move(message)});
}

void AdNetwork::destroyBanner(Ad& ad) {
  if (ad.state_ == Ad::State::Destroyed) return;
  // Leaving Loading is also what cancels a pending load, since advance passes over ads in other
  // states.
  ad.state_ = Ad::State::Destroyed;
  ad.displayed_ = false;
  log_->debug("ads: banner {} destroyed", ad.unitId());
  // Has to stay the last step: it may release the network's pointer to the ad, so ad is not used
  // after it.
  prune();
}

// ----- Events -----

template <class Args>
void AdNetwork::post(Ad& ad, AdEvent<Args> Ad::*event, Args args) {
  // The closure shares ownership, so the ad lives until its event has been delivered even if the
  // caller and kept_ have let it go. The event is held as a member pointer and its handlers are
  // looked up at delivery, so one subscribed after the post but before the next frame still hears
  // it.
  queue_.push_back([this, self = ad.shared_from_this(), event, args = std::move(args)] {
    // A destroyed banner says nothing more, whatever it had queued.
    if (self->state_ == Ad::State::Destroyed) return;
    ((*self).*event).raise(*self, args, [&](const char* what) {
      log_->error("ads: a {} event handler failed: {}", Ad::kindName(self->kind()), what);
    });
  });
}

// A twin of post for events declared in RewardedAd: their member pointers need a RewardedAd
// object, hence the downcast of the shared pointer. The Destroyed check is left out because that
// state belongs to banners.
template <class Args>
void AdNetwork::postRewarded(RewardedAd& ad, AdEvent<Args> RewardedAd::*event, Args args) {
  auto self = std::static_pointer_cast<RewardedAd>(ad.shared_from_this());
  queue_.push_back([this, self, event, args = std::move(args)] {
    ((*self).*event).raise(*self, args, [&](const char* what) {
      log_->error("ads: a rewarded event handler failed: {}", what);
    });
  });
}

void AdNetwork::deliver() {
  // Events raised by handlers wait for the next frame, like any other.
  std::vector<std::function<void()>> due;
  // Emptying queue_ first matters because handlers may post: a push_back into the vector being
  // walked could reallocate it and invalidate the loop.
  due.swap(queue_);
  for (auto& fn : due) fn();
}

// ----- Time -----

void AdNetwork::keep(const std::shared_ptr<Ad>& ad) {
  // Duplicates must stay out: advance subtracts the frame time once per entry, so an ad listed
  // twice would load in half the time.
  if (std::find(kept_.begin(), kept_.end(), ad) == kept_.end()) kept_.push_back(ad);
}

// Keeps an ad for one of three reasons: it is loading, it is a banner on screen, or it is the
// full-screen ad up now. Others live on through their callers or their queued events.
void AdNetwork::prune() {
  std::erase_if(kept_, [this](const std::shared_ptr<Ad>& a) {
    return a->state_ != Ad::State::Loading && !a->displayed_ && a != showing_;
  });
}

void AdNetwork::finishLoad(Ad& ad) {
  const char* kind = Ad::kindName(ad.kind());
  if (mode_ == Mode::Fail) {
    ad.state_ = Ad::State::Failed;
    ++counts_.loadsFailed;
    log_->info("ads: {} {} load failed: no fill", kind, ad.unitId());
    post(ad, &Ad::onAdFailedToLoad, AdErrorEventArgs{"No fill"});
    return;
  }
  ad.state_ = Ad::State::Loaded;
  if (ad.kind() == Ad::Kind::Banner) {
    // This is the banner's show: bannerShown, draw and claimPress go by this flag and not by the
    // state.
    ad.displayed_ = true;
    ++counts_.bannerLoads;
  }
  log_->info("ads: {} {} loaded", kind, ad.unitId());
  post(ad, &Ad::onAdLoaded, AdEventArgs{});
}

void AdNetwork::advance(double seconds) {
  const auto snapshot = kept_;
  for (const auto& ad : snapshot) {
    if (ad->state_ != Ad::State::Loading) continue;
    ad->loadLeft_ -= seconds;
    if (ad->loadLeft_ <= kTimeEpsilon) finishLoad(*ad);
  }
  if (showing_ && showing_->kind() == Ad::Kind::Rewarded) {
    auto& rewarded = static_cast<RewardedAd&>(*showing_);
    rewarded.countdownLeft_ -= seconds;
    // rewarded_ makes the grant happen once, though the countdown keeps falling in later frames.
    // With the default 5 s, closing at 4.9 s leaves it false and grants nothing.
    if (!rewarded.rewarded_ && rewarded.countdownLeft_ <= kTimeEpsilon) {
      rewarded.rewarded_ = true;
      ++counts_.rewardsGranted;
      log_->info("ads: rewarded {} watched to the end: {} {}", rewarded.unitId(), reward_.amount, reward_.type);
      postRewarded(rewarded, &RewardedAd::onUserEarnedReward, reward_);
    }
  }
}

void AdNetwork::close() {
  if (!showing_) return;
  Ad& ad = *showing_;
  ad.state_ = Ad::State::Spent;
  if (ad.kind() == Ad::Kind::Rewarded && !static_cast<RewardedAd&>(ad).rewarded_)
    log_->info("ads: rewarded {} closed before the end: no reward", ad.unitId());
  else
    log_->info("ads: {} {} closed", Ad::kindName(ad.kind()), ad.unitId());
  // Posted while showing_ still holds the ad; the queued event then shares ownership. prune must
  // follow the reset, because it spares whatever showing_ points to.
  post(ad, &Ad::onAdClosed, AdEventArgs{});
  showing_.reset();
  prune();
}

// ----- EngineSystem -----

void AdNetwork::frameStart(Engine& engine) {
  engine_ = &engine;
  // Tried again in each frame until a Renderer is found; the flag then keeps a second layer from
  // being added.
  if (!layerAdded_)
    if (Renderer* r = engine.system<Renderer>()) {
      // The engine owns both systems and outlives every frame they draw.
      r->addLayer(kLayerOrder, [this](Renderer& rr) { draw(rr); });
      layerAdded_ = true;
    }
  // Advancing before delivering lets a load that ends in this frame raise its event in the same
  // frame. Pruning comes last, so ads that handlers have just loaded or shown are already marked
  // as in use.
  advance(engine.clock().realDeltaTime());
  deliver();
  prune();
}

// The fallback size serves until a frame, a press or a locate call has set engine_.
Vec2 AdNetwork::viewport() const { return engine_ ? engine_->screenSize() : Vec2{540.0f, 960.0f}; }

SafeInsets AdNetwork::insets() const { return engine_ ? engine_->safeInsets() : SafeInsets{}; }

bool AdNetwork::claimPress(Engine& engine, Vec2 screen) {
  engine_ = &engine;
  const Vec2 size = engine.screenSize();
  const Layout l = layout(size, engine.safeInsets());
  const Vec2 p{screen.x, size.y - screen.y};  // presses come bottom-up; the layout is top-down
  if (showing_) {
    // The close control is tested before the card because a deep top inset can push it down over
    // the card; a press where they overlap closes the ad.
    if (inside(l.close, p))
      close();
    else if (inside(l.card, p))
      post(*showing_, &Ad::onAdLeavingApplication, AdEventArgs{});
    return true;  // the ad covers the game: nothing reaches it
  }
  // All banners share one strip, so the press goes to the displayed one kept last. With no banner
  // displayed, the press falls through to the game.
  if (inside(l.banner, p))
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
      Ad& banner = **it;
      if (!banner.displayed_) continue;
      log_->info("ads: banner {} clicked", banner.unitId());
      ++counts_.bannerClicks;
      post(banner, &Ad::onAdOpening, AdEventArgs{});
      post(banner, &Ad::onAdLeavingApplication, AdEventArgs{});
      post(banner, &Ad::onAdClosed, AdEventArgs{});
      return true;
    }
  return false;
}

std::optional<Vec2> AdNetwork::locate(Engine& engine, const std::string& name) {
  engine_ = &engine;
  const Vec2 size = engine.screenSize();
  const Layout l = layout(size, engine.safeInsets());
  if (name == kCloseName && showing_) return centreBottomLeft(l.close, size);
  if (name == kBannerName && bannerShown()) return centreBottomLeft(l.banner, size);
  return std::nullopt;
}

// ----- Drawing -----

void AdNetwork::draw(Renderer& r) {
  const Vec2 size = viewport();
  const Layout l = layout(size, insets());
  const float w = size.x;
  if (bannerShown()) {
    const OverlayRect& b = l.banner;
    r.fillRect(toSdl(b), kCream);
    r.fillRect({b.x, b.y, b.w, std::max(2.0f, b.h * 0.05f)}, kOrange);
    drawBadge(r, b.x + b.h * 0.1f, b.y + b.h * 0.12f, b.h * 0.36f);
    const float icon = b.h * 0.7f;
    r.drawImage("icon_0", {b.x + b.h * 0.7f, b.y + (b.h - icon) * 0.5f, icon, icon});
    r.drawText("Zibbly: jump higher, dodge the enemies!", {b.x + b.h * 1.5f, b.y, b.w - b.h * 1.7f, b.h},
               labelStyle(b.h * 0.26f, kInk));
  }
  if (!showing_) return;
  const bool rewarded = showing_->kind() == Ad::Kind::Rewarded;
  r.fillRect({0.0f, 0.0f, size.x, size.y}, Color{0.0f, 0.0f, 0.0f, 0.72f});
  const OverlayRect& c = l.card;
  r.fillRoundedRect(toSdl(c), w * 0.05f, kCream);
  drawBadge(r, c.x + w * 0.04f, c.y + w * 0.04f, w * 0.06f);
  const float icon = c.w * 0.55f;
  r.drawImage("icon_0", {c.x + (c.w - icon) * 0.5f, c.y + c.h * 0.12f, icon, icon});
  r.drawText("Zibbly", {c.x, c.y + c.h * 0.12f + icon, c.w, c.h * 0.12f}, labelStyle(w * 0.1f, kOrange));
  r.drawText("Jump higher, dodge the enemies!",
             {c.x + c.w * 0.05f, c.y + c.h * 0.12f + icon + c.h * 0.12f, c.w * 0.9f, c.h * 0.1f},
             labelStyle(w * 0.045f, Color::rgb(0x5A6A7A)));
  std::string line = "Climb past the clouds. Play again!";
  if (rewarded) {
    const double left = rewardCountdown();
    char buf[64];
    // Rounding up keeps the last second visible: 4.2 s left reads 5, and 0.3 s reads 1.
    if (left > 0.0)
      std::snprintf(buf, sizeof buf, "Reward in %d s", static_cast<int>(std::ceil(left)));
    else
      std::snprintf(buf, sizeof buf, "Reward earned!");
    line = buf;
  }
  r.drawText(line, {c.x + c.w * 0.05f, c.y + c.h * 0.78f, c.w * 0.9f, c.h * 0.14f}, labelStyle(w * 0.06f, kInk));
  // The close works throughout; before a reward is earned it is drawn faint.
  const bool faint = rewarded && rewardCountdown() > 0.0;
  r.fillRoundedRect(toSdl(l.close), l.close.w * 0.5f, Color{kInk.r, kInk.g, kInk.b, faint ? 0.45f : 0.92f});
  r.drawText("X", toSdl(l.close), labelStyle(l.close.w * 0.55f, Color{1.0f, 1.0f, 1.0f, faint ? 0.6f : 1.0f}));
}

}  // namespace zibbly
