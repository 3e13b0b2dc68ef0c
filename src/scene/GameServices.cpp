#include "scene/GameServices.hpp"

#include <ostream>

#include "platform/app/JsonWriter.hpp"
#include "platform/core/Engine.hpp"

namespace zibbly {

GameServices::GameServices(Engine& engine, std::filesystem::path dataDir, Options options)
    : engine_(engine), dataDir_(std::move(dataDir)), options_(std::move(options)) {}

GameServices::~GameServices() = default;

void GameServices::reportCounts(JsonWriter& report) const {
  report.key("urlsOpened").value(static_cast<long long>(engine_.openedUrls().size()));
}

int listScheduledReminders(const std::filesystem::path&, bool, std::ostream& out) {
  out << "no reminders scheduled\n";
  return 0;
}

}  // namespace zibbly
