/*
 * Opens preference files with the SQLite store and reports its count of failed writes, or 0 for a
 * store of another type.
 */
#include "platform/prefs/PrefStoreFile.hpp"
#include "platform/prefs/SqlitePrefStore.hpp"

namespace zibbly {

std::unique_ptr<PrefStore> openPrefStoreFile(const std::filesystem::path& file, std::shared_ptr<spdlog::logger> log) {
  return SqlitePrefStore::open(file, std::move(log));
}

std::uint64_t failedPrefWrites(const PrefStore& store) {
  const auto* sql = dynamic_cast<const SqlitePrefStore*>(&store);
  return sql ? sql->failedWrites() : 0;
}

}  // namespace zibbly
