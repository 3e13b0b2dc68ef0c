#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/prefs/MemoryPrefStore.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace spdlog {
class logger;
}

namespace zibbly {

/// The preference store on disk: one SQLite table in WAL mode, every set an
/// upsert at once, reads from a cache filled at open and kept in step.
///
/// Checkpoints never run in the main thread's writes: automatic checkpoints
/// are off, and a second connection on a background thread copies the WAL
/// back into the database when checkpoint() asks or the WAL passes 256 pages.
/// A thread rather than checkpoint() alone, because the quiet moments are not
/// all quiet (a run ends inside a frame) and a game that is killed or never
/// quits cleanly would otherwise never checkpoint at all.
///
/// Used from the main thread only; the background thread is private. Writes
/// from another process (the `prefs` command) reach the file but not this
/// store's cache: they are seen at the next open.
class SqlitePrefStore : public PrefStore {
 public:
  /// Opens (or creates) the store at `file`, creating its parent directories.
  /// A file that cannot be opened, is not a database, fails its integrity
  /// check or has an unusable schema is moved aside to
  /// `<name>.corrupt-YYYYMMDD-HHMMSS` (with its -wal and -shm), a warning
  /// naming both paths is logged, and a fresh store is started.
  /// @throws std::runtime_error when no store can be had at that path at all
  /// (the directory cannot be created, the file is read-only or locked by
  /// another process, or moving it aside fails); nothing is moved then.
  /// `log` may be null (no logging).
  static std::unique_ptr<SqlitePrefStore> open(const std::filesystem::path& file, std::shared_ptr<spdlog::logger> log);

  /// Stops the background thread, checkpoints and closes both connections.
  ~SqlitePrefStore() override;

  SqlitePrefStore(const SqlitePrefStore&) = delete;
  SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

  /// Reads come from the cache and never touch the disk.
  bool has(const std::string& key) const override;
  std::int32_t getInt(const std::string& key, std::int32_t def = 0) const override;
  float getFloat(const std::string& key, float def = 0) const override;
  std::string getString(const std::string& key, const std::string& def = "") const override;
  /// Writes through at once. A failed disk write still updates the cache
  /// (the game goes on), is logged, and counts in failedWrites().
  void setInt(const std::string& key, std::int32_t v) override;
  /// As setInt.
  void setFloat(const std::string& key, float v) override;
  /// As setInt.
  void setString(const std::string& key, const std::string& v) override;
  /// As setInt.
  void remove(const std::string& key) override;
  /// As setInt.
  void removeAll() override;
  /// Every set is already on disk.
  void save() override {}
  /// Asks the background thread for a checkpoint and returns at once.
  void checkpoint() override;
  /// From the cache.
  std::vector<PrefEntry> entries() const override;

  /// Writes that reached the cache but not the disk since open; a command
  /// line tool checks it before reporting success.
  std::uint64_t failedWrites() const { return failedWrites_; }

  /// The database file.
  const std::filesystem::path& file() const { return file_; }

 private:
  struct Db;  // the connections and prepared statements

  SqlitePrefStore(std::filesystem::path file, std::shared_ptr<spdlog::logger> log, std::unique_ptr<Db> db,
                  MemoryPrefStore cache);

  /// One attempt at opening; throws an error that tells whether the file
  /// itself is bad (move it aside) or the trouble lies elsewhere.
  static std::unique_ptr<SqlitePrefStore> openOnce(const std::filesystem::path& file,
                                                   const std::shared_ptr<spdlog::logger>& log);

  /// Runs a bound statement to completion and resets it; logs a failure.
  void run(sqlite3_stmt* stmt, const char* what);
  void upsert(const PrefEntry& entry);
  void requestCheckpoint();
  void checkpointLoop();
  static int onWalCommit(void* self, sqlite3* db, const char* name, int pages);

  std::filesystem::path file_;
  std::shared_ptr<spdlog::logger> log_;
  std::unique_ptr<Db> db_;
  MemoryPrefStore cache_;
  std::uint64_t failedWrites_ = 0;
  bool writeFailing_ = false;  // so a full disk logs once, not once per coin
  bool forcedCheckpointLogged_ = false;
  int forceAt_;  // WAL pages at which a commit checkpoints in place

  // Background checkpointer. `pending_` keeps the commit hook from taking
  // the mutex again while a request is already queued.
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool stopping_ = false;
  std::atomic<bool> pending_{false};
  std::thread checkpointer_;
};

}  // namespace zibbly
