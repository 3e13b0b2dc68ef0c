#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace spdlog {
class logger;
}

namespace zibbly {

/// Keeps the store's WAL bounded without the main thread paying for it (the
/// numbers and their reasons are in the definition): a background thread on
/// its own connection copies the WAL back into the database when the main
/// connection's commits pass a threshold or request() asks, and a backstop
/// in the commit hook checkpoints in place when the thread cannot catch up.
///
/// A thread rather than quiet-moment checkpoints alone, because the quiet
/// moments are not all quiet (a run ends inside a frame) and a game that is
/// killed or never quits cleanly would otherwise never checkpoint at all.
class SqliteCheckpointer {
 public:
  /// Installs the commit hook on `main` (automatic checkpoints must already
  /// be off there) and starts the thread on `background`, which it closes.
  SqliteCheckpointer(sqlite3* main, sqlite3* background, std::string name, std::shared_ptr<spdlog::logger> log);
  /// Stops the thread and closes its connection; the hook stays on `main`
  /// until that closes, and does nothing more than set flags.
  ~SqliteCheckpointer();

  SqliteCheckpointer(const SqliteCheckpointer&) = delete;
  SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

  /// Asks the background thread for a checkpoint and returns at once.
  void request();

 private:
  void wake();
  void loop();
  static int onWalCommit(void* self, sqlite3* db, const char* name, int pages);

  sqlite3* main_;
  sqlite3* background_;
  std::string name_;
  std::shared_ptr<spdlog::logger> log_;
  bool forcedCheckpointLogged_ = false;
  int forceAt_;  // WAL pages at which a commit checkpoints in place

  // `pending_` keeps the commit hook from taking the mutex again while a
  // request is already queued.
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool stopping_ = false;
  std::atomic<bool> pending_{false};
  std::thread thread_;
};

}  // namespace zibbly
