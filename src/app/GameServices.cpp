/*
 * Sets up ads, reminders and link opening, all in the constructor. The ad mode is parsed first, so
 * a bad one throws before the engine has been changed. The engine takes both systems over and the
 * accessors go through plain pointers, so they hold only as long as the engine keeps those
 * systems.
 */
#include "app/GameServices.hpp"

#include <spdlog/spdlog.h>

#include <stdexcept>

#include "platform/ads/AdNetwork.hpp"
#include "platform/app/UrlOpener.hpp"
#include "platform/assets/SpriteLibrary.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/notify/NotificationService.hpp"

namespace zibbly {

GameServices::GameServices(Engine& engine, std::filesystem::path dataDir, Options options)
    : engine_(engine), dataDir_(std::move(dataDir)), options_(std::move(options)) {
  const auto mode = AdNetwork::parseMode(options_.ads);
  if (!mode) throw std::invalid_argument("unknown ad mode '" + options_.ads + "' (fill, fail or slow)");
  ads_ = &engine_.addSystem(std::make_unique<AdNetwork>(*mode, engine_.logPtr()));
  // The banner's strip, from the first frame: nothing moves when it shows.
  engine_.setBannerStripPerWidth(AdNetwork::kBannerHeightPerWidth);

  NotificationService::Options notes;
  notes.dataDir = dataDir_;
  notes.memoryOnly = options_.memoryOnly;
  notes.presentDue = !options_.headless;  // a headless run shows no reminders
  notes.iconDir = engine_.sprites().assetDir() / "sprites";
  notes_ = &engine_.addSystem(std::make_unique<NotificationService>(std::move(notes), engine_.logPtr()));

  auto log = engine_.logPtr();
  if (options_.headless) {
    engine_.setUrlOpener([log](const std::string& url) { log->debug("headless: {} is not opened", url); });
  } else {
    std::shared_ptr<UrlOpener> opener = options_.urlOpener;
    if (!opener) opener = std::make_shared<SystemUrlOpener>();
    // The callback shares ownership of the log and the opener, so both last as long as the engine
    // keeps it, past the end of this constructor.
    engine_.setUrlOpener([log, opener](const std::string& url) { openAllowedUrl(url, *opener, *log); });
  }
}

GameServices::~GameServices() = default;

}  // namespace zibbly
