#include "app/RunReport.hpp"

#include "hazards/Enemy.hpp"
#include "hazards/JumpPowerup.hpp"
#include "hazards/RoamingEnemy.hpp"
#include "menu/MenuController.hpp"
#include "platform/ads/AdNetwork.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/notify/NotificationService.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "player/PickupCollector.hpp"
#include "run/GameManager.hpp"
#include "shared/PoolTags.hpp"

namespace zibbly {

namespace {

void runManager(Engine& engine, JsonWriter& r) {
  auto managers = engine.scene().liveComponents<GameManager>();
  if (managers.empty()) return;
  const GameManager& gm = *managers.front();
  r.key("score").value(gm.score);
  r.key("isGamePaused").value(gm.isGamePaused);
  r.key("isGameOver").value(gm.isGameOver);
  r.key("dead").value(gm.dead);
  r.key("enemyProbability").value(static_cast<double>(gm.settings.enemyProbability));
  if (GameObject* p = engine.scene().find(pooltags::kPlayerName)) {
    r.key("height").value(static_cast<double>(p->position().y));
    r.key("playerActive").value(p->activeInHierarchy());
  }
}

void services(Engine& engine, JsonWriter& r) {
  r.key("urlsOpened").value(static_cast<long long>(engine.openedUrls().size()));
  if (const AdNetwork* ads = engine.system<AdNetwork>()) {
    const AdNetwork::Counts& c = ads->counts();
    r.key("ads").beginObject();
    r.key("mode").value(AdNetwork::modeName(ads->mode()));
    r.key("bannerLoads").value(c.bannerLoads);
    r.key("interstitialsShown").value(c.interstitialsShown);
    r.key("rewardedShown").value(c.rewardedShown);
    r.key("rewardsGranted").value(c.rewardsGranted);
    r.key("loadsFailed").value(c.loadsFailed);
    r.endObject();
  }
  // Read before the quit hooks run: this quit's own reminder is not in it yet.
  if (const NotificationService* notes = engine.system<NotificationService>()) {
    r.key("reminders").beginObject();
    r.key("pending").value(static_cast<long long>(notes->pending().size()));
    r.key("shownAtLaunch").value(static_cast<long long>(notes->shownAtLaunch()));
    r.endObject();
  }
}

// The run's pickups and hazards, summed over the pooled objects.
void pickupsAndHazards(Engine& engine, JsonWriter& r) {
  long long coinsTaken = 0, flights = 0, catches = 0;
  // Inactive ones count too: a pooled object keeps what it did before it was put away.
  for (GameObject* o : engine.scene().objects()) {
    if (auto* c = o->getComponent<PickupCollector>()) coinsTaken += c->coinsTaken;
    if (auto* j = o->getComponent<JumpPowerup>()) flights += j->flightsStarted();
    if (auto* en = o->getComponent<Enemy>()) catches += en->catches();
    if (auto* m = o->getComponent<RoamingEnemy>()) catches += m->catches();
  }
  r.key("coinsThisRun").value(coinsTaken);
  r.key("flights").value(flights);
  r.key("enemyCatches").value(catches);
  // Every explosion plays its sound when it comes up, whatever the volume.
  const AudioSystem* audio = engine.system<AudioSystem>();
  r.key("explosions").value(static_cast<long long>(audio ? audio->playCount("explosion") : 0));
}

}  // namespace

void RunReport::captureRun(Engine& engine, long frames, std::uint32_t seed) {
  json_.beginObject();
  json_.key("frames").value(static_cast<long long>(frames));
  json_.key("time").value(static_cast<double>(engine.clock().time()));
  json_.key("timeScale").value(static_cast<double>(engine.clock().timeScale()));
  json_.key("seed").value(static_cast<long long>(seed));
  runManager(engine, json_);
  services(engine, json_);
  pickupsAndHazards(engine, json_);
  // The menu: panels and switches on screen, its texts, the hints, the badge, the weather.
  writeMenuReport(engine, json_);
  json_.key("hookErrors").value(static_cast<long long>(engine.scene().hookErrors()));
  json_.key("objects").value(static_cast<long long>(engine.scene().objects().size()));
}

std::string RunReport::finish(Engine& engine) {
  json_.key("prefs").beginObject();
  for (const PrefEntry& p : engine.prefs().entries()) {
    json_.key(p.key);
    switch (p.type) {
      case PrefType::Int: json_.value(static_cast<long long>(p.i)); break;
      case PrefType::Float: json_.value(static_cast<double>(p.f)); break;
      case PrefType::String: json_.value(p.s); break;
    }
  }
  json_.endObject();
  json_.endObject();
  return json_.str();
}

}  // namespace zibbly
