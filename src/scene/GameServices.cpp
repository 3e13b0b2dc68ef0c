/*
 * Sets up ads, reminders and URL opening on the engine, and later writes their counters into the
 * run report. The engine owns both services, while this class keeps plain pointers to them, so
 * reportCounts must run while the engine still holds them. The hazard and pickup figures are
 * gathered from the scene's objects at the moment of the report.
 */
#include "scene/GameServices.hpp"

#include <spdlog/spdlog.h>

#include <stdexcept>

#include "hazards/Enemy.hpp"
#include "hazards/JumpPowerup.hpp"
#include "hazards/RoamingEnemy.hpp"
#include "menu/MenuController.hpp"
#include "platform/ads/AdNetwork.hpp"
#include "platform/app/JsonWriter.hpp"
#include "platform/app/UrlOpener.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/notify/NotificationService.hpp"
#include "platform/render/SpriteLibrary.hpp"
#include "player/PickupCollector.hpp"

namespace zibbly {

GameServices::GameServices(Engine& engine, std::filesystem::path dataDir, Options options)
    : engine_(engine), dataDir_(std::move(dataDir)), options_(std::move(options)) {
  // Parsed before anything is added, so a bad mode throws with the engine still untouched by this
  // constructor.
  const auto mode = AdNetwork::parseMode(options_.ads);
  if (!mode) throw std::invalid_argument("unknown ad mode '" + options_.ads + "' (fill, fail or slow)");
  ads_ = &engine_.addSystem(std::make_unique<AdNetwork>(*mode, engine_.logPtr()));

  NotificationService::Options notes;
  notes.dataDir = dataDir_;
  notes.memoryOnly = options_.memoryOnly;
  notes.iconDir = engine_.sprites().assetDir() / "sprites";
  notes_ = &engine_.addSystem(std::make_unique<NotificationService>(std::move(notes), engine_.logPtr()));

  // The opener lambdas outlive this constructor inside the engine, so they capture the shared log
  // pointer by value and not this object.
  auto log = engine_.logPtr();
  if (options_.headless) {
    engine_.setUrlOpener([log](const std::string& url) { log->debug("headless: {} is not opened", url); });
  } else {
    std::shared_ptr<UrlOpener> opener = options_.urlOpener;
    // An opener given in the options takes precedence; the system one is the fallback.
    if (!opener) opener = std::make_shared<SystemUrlOpener>();
    engine_.setUrlOpener([log, opener](const std::string& url) { openAllowedUrl(url, *opener, *log); });
  }
}

GameServices::~GameServices() = default;

// Begins with a key, so the caller must already have a JSON object open; the nested ads and
// reminders objects are closed again here.
void GameServices::reportCounts(JsonWriter& report) const {
  report.key("urlsOpened").value(static_cast<long long>(engine_.openedUrls().size()));
  const AdNetwork::Counts& ads = ads_->counts();
  report.key("ads").beginObject();
  report.key("mode").value(AdNetwork::modeName(ads_->mode()));
  report.key("bannerLoads").value(ads.bannerLoads);
  report.key("interstitialsShown").value(ads.interstitialsShown);
  report.key("rewardedShown").value(ads.rewardedShown);
  report.key("rewardsGranted").value(ads.rewardsGranted);
  report.key("loadsFailed").value(ads.loadsFailed);
  report.endObject();
  // Read before the quit hooks run: this quit's own reminder is not in it yet.
  report.key("reminders").beginObject();
  report.key("pending").value(static_cast<long long>(notes_->pending().size()));
  report.key("shownAtLaunch").value(static_cast<long long>(notes_->shownAtLaunch()));
  report.endObject();
  // The run's pickups and hazards, summed over the (pooled) objects.
  long long coinsTaken = 0, flights = 0, catches = 0;
  // An object may carry several of these components, so each is tested on its own. Both enemy
  // kinds add to one total: 2 catches by an Enemy and 1 by a RoamingEnemy report as 3.
  for (GameObject* o : engine_.scene().objects()) {
    if (auto* c = o->getComponent<PickupCollector>()) coinsTaken += c->coinsTaken;
    if (auto* j = o->getComponent<JumpPowerup>()) flights += j->flightsStarted();
    if (auto* en = o->getComponent<Enemy>()) catches += en->catches();
    if (auto* m = o->getComponent<RoamingEnemy>()) catches += m->catches();
  }
  report.key("coinsThisRun").value(coinsTaken);
  report.key("flights").value(flights);
  report.key("enemyCatches").value(catches);
  // Every explosion plays its sound when it comes up, whatever the volume.
  const AudioSystem* audio = engine_.system<AudioSystem>();
  // Without an audio system the key is still written, with 0, so the report keeps the same shape.
  report.key("explosions").value(static_cast<long long>(audio ? audio->playCount("explosion") : 0));
  // The menu: panels and switches on screen, its texts, the hints, the badge, the weather.
  writeMenuReport(engine_, report);
}

}  // namespace zibbly
