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
    : WriteThroughPrefStore(file.string(), std::move(log)),
      file_(std::move(file)),
      db_(std::move(db)),
      lock_(std::move(lock)) {
  load(std::move(loaded.values), std::move(loaded.unreadable));
  if (!db_) return;  // read-only: nothing on disk to keep in step
  checkpointer_ = std::make_unique<SqliteCheckpointer>(db_->main, std::exchange(db_->background, nullptr),
                                                       file_.string(), this->log());
}

SqlitePrefStore::~SqlitePrefStore() {
  if (!db_) return;
  save();
  checkpointer_.reset();
  // PASSIVE never waits: when another process holds the file open, this
  // copies back what it can and the WAL stays for whoever closes last.
  const int rc = sqlite3_wal_checkpoint_v2(db_->main, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    log()->warn("preference store {}: final checkpoint failed: {}", file_.string(), sqlite3_errmsg(db_->main));
  }
  // Closed before lock_ lets go: nobody may open the file for writing while
  // this connection still has it, and closing the lock's descriptor first
  // would drop SQLite's own locks on the file.
  db_.reset();
}

void SqlitePrefStore::checkpoint() {
  if (checkpointer_) checkpointer_->request();
}

bool SqlitePrefStore::storeChange(const PrefChange& change) {
  if (change.erase) {
    const std::string& key = change.entry.key;
    sqlite3_bind_text(db_->remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    return run(db_->remove);
  }
  bindUpsert(db_->upsert, change.entry);
  return run(db_->upsert);
}

bool SqlitePrefStore::storeChanges(bool eraseAll, const std::vector<PrefChange>& changes) {
  if (!eraseAll && changes.size() == 1) return storeChange(changes.front());
  if (!run(db_->begin)) return false;
  bool ok = !eraseAll || run(db_->removeAll);
  for (const PrefChange& c : changes) ok = ok && storeChange(c);
  if (ok && run(db_->commit)) return true;
  // A failed COMMIT (a full disk) may leave the transaction open; its error
  // is the one to report, not the rollback's.
  const std::string error = lastError_;
  run(db_->rollback);
  lastError_ = error;
  return false;
}

bool SqlitePrefStore::renameRow(const std::string& key, const std::string& to) {
  sqlite3_bind_text(db_->rename, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(db_->rename, 2, to.data(), static_cast<int>(to.size()), SQLITE_STATIC);
  return run(db_->rename) && sqlite3_changes(db_->main) == 1;
}

bool SqlitePrefStore::run(sqlite3_stmt* stmt) {
  if (stepOnce(stmt) == SQLITE_DONE) return true;
  lastError_ = sqlite3_errmsg(db_->main);
  return false;
}

void SqlitePrefStore::writeRefused() {
  if (writeFailing_) return;
  log()->error(
      "preference store {}: a write failed ({}); it is kept and tried again with the next write and at quitting",
      file_.string(), lastError_);
  writeFailing_ = true;
}

void SqlitePrefStore::writeReached() {
  if (!writeFailing_) return;
  log()->info("preference store {}: writes reach the disk again", file_.string());
  writeFailing_ = false;
}

}  // namespace zibbly
