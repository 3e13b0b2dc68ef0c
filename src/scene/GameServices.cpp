#include "scene/GameServices.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <stdexcept>

#include "hazards/Enemy.hpp"
#include "hazards/JumpPowerup.hpp"
#include "hazards/RoamingEnemy.hpp"
#include "menu/MenuController.hpp"
#include "platform/ads/AdNetwork.hpp"
#include "platform/app/JsonWriter.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/notify/DetachedProcess.hpp"
#include "platform/notify/LocalTime.hpp"
#include "platform/notify/NotificationService.hpp"
#include "platform/render/SpriteLibrary.hpp"
#include "player/PickupCollector.hpp"

namespace zibbly {

GameServices::GameServices(Engine& engine, std::filesystem::path dataDir, Options options)
    : engine_(engine), dataDir_(std::move(dataDir)), options_(std::move(options)) {
  const auto mode = AdNetwork::parseMode(options_.ads);
  if (!mode) throw std::invalid_argument("unknown ad mode '" + options_.ads + "' (fill, fail or slow)");
  ads_ = &engine_.addSystem(std::make_unique<AdNetwork>(*mode, engine_.logPtr()));

  NotificationService::Options notes;
  notes.dataDir = dataDir_;
  notes.memoryOnly = options_.memoryOnly;
  notes.iconDir = engine_.sprites().assetDir() / "sprites";
  notes_ = &engine_.addSystem(std::make_unique<NotificationService>(std::move(notes), engine_.logPtr()));

  auto log = engine_.logPtr();
  const bool headless = options_.headless;
  engine_.setUrlOpener([log, headless](const std::string& url) {
    // A headless run is a test or a tool: it never starts a browser.
    if (headless)
      log->debug("headless: {} is not opened", url);
    else
      openUrlWithSystem(url, *log);
  });
}

GameServices::~GameServices() = default;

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
  report.key("explosions").value(static_cast<long long>(audio ? audio->playCount("explosion") : 0));
  // The menu: panels and switches on screen, its texts, the hints, the badge, the weather.
  writeMenuReport(engine_, report);
}

int listScheduledReminders(const std::filesystem::path& dataDir, bool memoryOnly, std::ostream& out) {
  if (memoryOnly) {
    out << "no reminders scheduled (memory only: nothing is kept)\n";
    return 0;
  }
  const std::filesystem::path file = NotificationService::fileIn(dataDir);
  ReminderFile book;
  std::string error;
  switch (ReminderFile::read(file, book, &error)) {
    case ReminderFile::ReadStatus::Ok:
    case ReminderFile::ReadStatus::Missing: break;
    case ReminderFile::ReadStatus::Malformed:
      // Listing changes nothing: the next launch moves the file aside.
      out << "the reminders file " << file.string() << " is damaged (" << error << ")\n";
      return 1;
    case ReminderFile::ReadStatus::Unreadable:
      out << "cannot read the reminders file " << file.string() << ": " << error << "\n";
      return 1;
  }
  if (book.pending.empty()) {
    out << "no reminders scheduled\n";
    return 0;
  }
  std::stable_sort(book.pending.begin(), book.pending.end(),
                   [](const auto& a, const auto& b) { return a.fireAt < b.fireAt; });
  // One reminder a line, whatever its text holds.
  auto oneLine = [](std::string s) {
    std::replace_if(
        s.begin(), s.end(), [](unsigned char c) { return std::iscntrl(c) != 0; }, ' ');
    return s;
  };
  for (const auto& n : book.pending)
    out << localtime::formatMinutes(localtime::toLocal(n.fireAt)) << '\t' << oneLine(n.channelId) << '\t'
        << oneLine(n.title) << '\n';
  return 0;
}

bool isOpenableUrl(std::string_view url) {
  if (url.empty() || url.size() > 2048) return false;
  for (const char ch : url)
    if (const auto c = static_cast<unsigned char>(ch); c <= 0x20 || c == 0x7F) return false;
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::string_view rest = url.substr(colon + 1);
  if (scheme == "market") return !rest.empty();
  if (scheme == "https") return rest.size() > 2 && rest.substr(0, 2) == "//";
  return false;
}

bool openUrlWithSystem(const std::string& url, spdlog::logger& log) {
  if (!isOpenableUrl(url)) {
    log.warn("not opening {}: the game opens only market: and https: links", url);
    return false;
  }
  const auto program = findProgram("xdg-open");
  if (!program) {
    log.warn("cannot open {}: xdg-open is not installed", url);
    return false;
  }
  std::string error;
  if (!spawnDetached(*program, {url}, &error)) {
    log.warn("cannot open {}: {}", url, error);
    return false;
  }
  return true;
}

}  // namespace zibbly
