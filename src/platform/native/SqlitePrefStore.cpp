#include "platform/native/SqlitePrefStore.hpp"

#include <spdlog/logger.h>
#include <sqlite3.h>

#include <utility>

#include "platform/native/SqliteCheckpointer.hpp"
#include "platform/native/SqliteRows.hpp"
#include "platform/native/SqliteStatements.hpp"

namespace zibbly {

namespace fs = std::filesystem;
using namespace sqlitestore;

SqlitePrefStore::SqlitePrefStore(fs::path file, std::shared_ptr<spdlog::logger> log, std::unique_ptr<Db> db,
                                 Loaded loaded, StoreLock lock)
    : WriteThroughPrefStore(std::move(loaded.values), std::move(loaded.unreadable)),
      file_(std::move(file)),
      log_(std::move(log)),
      db_(std::move(db)),
      lock_(std::move(lock)) {
  if (!db_) return;  // read-only: nothing on disk to keep in step
  checkpointer_ =
      std::make_unique<SqliteCheckpointer>(db_->main, std::exchange(db_->background, nullptr), file_.string(), log_);
}

SqlitePrefStore::~SqlitePrefStore() {
  if (!db_) return;
  checkpointer_.reset();
  // PASSIVE never waits: when another process holds the file open, this
  // copies back what it can and the WAL stays for whoever closes last.
  const int rc = sqlite3_wal_checkpoint_v2(db_->main, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    log_->warn("preference store {}: final checkpoint failed: {}", file_.string(), sqlite3_errmsg(db_->main));
  }
  // Closed before lock_ lets go: nobody may open the file for writing while
  // this connection still has it.
  db_.reset();
}

void SqlitePrefStore::checkpoint() {
  if (checkpointer_) checkpointer_->request();
}

bool SqlitePrefStore::storeEntry(const PrefEntry& entry) {
  bindUpsert(db_->upsert, entry);
  return run(db_->upsert);
}

bool SqlitePrefStore::eraseEntry(const std::string& key) {
  sqlite3_bind_text(db_->remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  return run(db_->remove);
}

bool SqlitePrefStore::eraseEverything() { return run(db_->removeAll); }

bool SqlitePrefStore::run(sqlite3_stmt* stmt) { return stepOnce(stmt) == SQLITE_DONE; }

void SqlitePrefStore::writeRefused(const char* what) {
  if (writeFailing_) return;
  log_->error("preference store {}: {} failed, the value is kept for this session only: {}", file_.string(), what,
              sqlite3_errmsg(db_->main));
  writeFailing_ = true;
}

void SqlitePrefStore::writeReached() {
  if (!writeFailing_) return;
  log_->info("preference store {}: writes reach the disk again", file_.string());
  writeFailing_ = false;
}

}  // namespace zibbly
