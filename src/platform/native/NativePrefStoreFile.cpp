#include "platform/native/SqlitePrefStore.hpp"
#include "platform/prefs/PrefStoreFile.hpp"

namespace zibbly {

std::unique_ptr<PrefStore> openPrefStoreFile(const std::filesystem::path& file, std::shared_ptr<spdlog::logger> log) {
  return SqlitePrefStore::open(file, std::move(log));
}

std::unique_ptr<PrefStore> openPrefStoreFileForCommand(const std::filesystem::path& file, bool writes, bool create) {
  SqlitePrefStore::OpenOptions open;
  open.access =
      writes ? SqlitePrefStore::OpenOptions::Access::ReadWrite : SqlitePrefStore::OpenOptions::Access::ReadOnly;
  open.create = create;
  open.repair = false;
  // A game holds its store for as long as it runs: waiting would not help.
  open.lockWait = std::chrono::milliseconds(250);
  return SqlitePrefStore::open(file, nullptr, open);
}

}  // namespace zibbly
