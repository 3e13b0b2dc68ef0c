#include "scene/GameServices.hpp"

#include <ostream>

#include "platform/app/JsonWriter.hpp"
#include "hazards/Enemy.hpp"
#include "hazards/JumpPowerup.hpp"
#include "hazards/Mrenem.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "player/checkcol.hpp"

namespace zibbly {

GameServices::GameServices(Engine& engine, std::filesystem::path dataDir, Options options)
    : engine_(engine), dataDir_(std::move(dataDir)), options_(std::move(options)) {}

GameServices::~GameServices() = default;

void GameServices::reportCounts(JsonWriter& report) const {
  report.key("urlsOpened").value(static_cast<long long>(engine_.openedUrls().size()));
  // The run's pickups and hazards, summed over the (pooled) objects.
  long long coinsTaken = 0, flights = 0, catches = 0;
  for (GameObject* o : engine_.scene().objects()) {
    if (auto* c = o->getComponent<checkcol>()) coinsTaken += c->coinss;
    if (auto* j = o->getComponent<JumpPowerup>()) flights += j->flightsStarted();
    if (auto* en = o->getComponent<Enemy>()) catches += en->catches();
    if (auto* m = o->getComponent<Mrenem>()) catches += m->catches();
  }
  report.key("coinsThisRun").value(coinsTaken);
  report.key("flights").value(flights);
  report.key("enemyCatches").value(catches);
  // Every explosion plays its sound when it comes up, whatever the volume.
  const AudioSystem* audio = engine_.system<AudioSystem>();
  report.key("explosions").value(static_cast<long long>(audio ? audio->playCount("explosion") : 0));
}

int listScheduledReminders(const std::filesystem::path&, bool, std::ostream& out) {
  out << "no reminders scheduled\n";
  return 0;
}

}  // namespace zibbly
