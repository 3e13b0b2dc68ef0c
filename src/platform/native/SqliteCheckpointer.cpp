#include "platform/native/SqliteCheckpointer.hpp"

#include <spdlog/logger.h>
#include <sqlite3.h>

#include <chrono>
#include <utility>

namespace zibbly {

namespace {

// How the WAL is kept in check without the main thread paying for it:
// - automatic checkpoints are off on the main connection; they run inside
//   whichever write crosses 1000 pages and cost that write 10-20 ms here;
// - once the WAL holds kCheckpointPages frames, the main thread's commit hook
//   wakes a background thread, whose own connection runs a PASSIVE
//   checkpoint: it copies pages back and syncs without taking any lock the
//   main thread's writes need. When it has copied everything, the next write
//   starts the WAL over from its beginning (one small sync of the WAL header);
// - checkpoint() wakes the same thread at the engine's quiet moments.
//
// 256 frames (1 MiB at 4 KiB pages): a checkpoint stays short, and the game's
// few writes a second trigger one every minute or so.
constexpr int kCheckpointPages = 256;

// Past this (8 MiB), PASSIVE checkpoints are not catching up: a writer that
// never pauses always has frames in the WAL that are not copied yet, and
// SQLite only starts the WAL over when there are none. The background thread
// then takes a RESTART checkpoint, which holds writes back for the copy of
// those last frames (1-4 ms measured) and lets the WAL start over. The game
// never gets here; a tight loop of writes does, every 2000 or so writes.
constexpr int kRestartPages = 2048;

// The backstop (16 MiB): the background thread has not managed to restart
// the WAL (it keeps losing the race for the write lock, or is not scheduled),
// so the main thread's commit hook checkpoints itself, stalling that one
// write as SQLite's automatic checkpoint would. This is what makes the bound
// hold whatever the scheduler does.
//
// There is no journal_size_limit: cutting a 16 MiB WAL file back made the
// next write wait 10-60 ms for the file system, and the file is bounded
// anyway and deleted at close.
constexpr int kForcePages = 4096;

}  // namespace

SqliteCheckpointer::SqliteCheckpointer(sqlite3* main, sqlite3* background, std::string name,
                                       std::shared_ptr<spdlog::logger> log)
    : main_(main), background_(background), name_(std::move(name)), log_(std::move(log)), forceAt_(kForcePages) {
  sqlite3_wal_hook(main_, &SqliteCheckpointer::onWalCommit, this);
  thread_ = std::thread([this] { loop(); });
}

SqliteCheckpointer::~SqliteCheckpointer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
  sqlite3_wal_hook(main_, nullptr, nullptr);
  sqlite3_close(background_);
}

void SqliteCheckpointer::request() {
  pending_ = true;
  wake();
}

void SqliteCheckpointer::wake() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requested_ = true;
  }
  wake_.notify_one();
}

int SqliteCheckpointer::onWalCommit(void* self, sqlite3* db, const char*, int pages) {
  // Runs on the main thread right after each commit: as a rule only a flag
  // and, at most, a wake-up.
  auto* store = static_cast<SqliteCheckpointer*>(self);
  if (pages >= store->forceAt_) {
    if (!store->forcedCheckpointLogged_) {
      store->log_->warn(
          "preference store {}: {} pages in the WAL, checkpointing in the write; is something writing "
          "in a loop?",
          store->name_, pages);
      store->forcedCheckpointLogged_ = true;
    }
    // SQLite refuses a second checkpointer at once rather than waiting for
    // it, and the background thread may be in the middle of one: retry until
    // it is done (no new requests come while this write is held here).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    int rc = SQLITE_BUSY;
    while ((rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr) & 0xff) ==
               SQLITE_BUSY &&
           std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // When even this fails (another process keeps a read open on the WAL),
    // stalling every following write would freeze the game: try again only
    // once the WAL has grown by as much again.
    store->forceAt_ = rc == SQLITE_OK ? kForcePages : pages + kForcePages;
    return SQLITE_OK;
  }
  if (pages >= kCheckpointPages && !store->pending_.exchange(true)) store->wake();
  return SQLITE_OK;
}

void SqliteCheckpointer::loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return requested_ || stopping_; });
    if (stopping_) return;
    requested_ = false;
    lock.unlock();

    // PASSIVE copies back what it can without waiting for, or holding
    // back, the main thread's writes.
    int frames = 0;
    int rc = sqlite3_wal_checkpoint_v2(background_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, nullptr);
    if (rc == SQLITE_OK && frames >= kRestartPages) {
      rc = sqlite3_wal_checkpoint_v2(background_, nullptr, SQLITE_CHECKPOINT_RESTART, &frames, nullptr);
    }
    // BUSY only means someone else was checkpointing or a RESTART timed
    // out; the next request tries again.
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
      log_->warn("preference store {}: checkpoint failed: {}", name_, sqlite3_errmsg(background_));
    }
    pending_ = false;
    lock.lock();
  }
}

}  // namespace zibbly
