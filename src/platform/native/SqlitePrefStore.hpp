#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/native/StoreLock.hpp"
#include "platform/prefs/MemoryPrefStore.hpp"
#include "platform/prefs/PrefStoreError.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace spdlog {
class logger;
}

namespace zibbly {

/// The preference store on disk: one SQLite table in WAL mode, every set an
/// upsert at once, reads from a cache filled at open and kept in step.
///
/// One process at a time writes a store: open() takes the store's lock
/// (StoreLock, `<file>.lock`) and holds it until the store is destroyed. A
/// second game, or the `prefs` command, finds it taken instead of writing
/// totals worked out from a stale copy over this one's.
///
/// A store that can be read but not written (a read-only file or folder, a
/// full disk, a database locked by another program) is read into memory and
/// opened read-only: readOnly() is true, every set stays in memory, and
/// nothing on disk is changed or moved.
///
/// Checkpoints never run in the main thread's writes: automatic checkpoints
/// are off, and a second connection on a background thread copies the WAL
/// back into the database when checkpoint() asks or the WAL passes 256 pages.
/// A thread rather than checkpoint() alone, because the quiet moments are not
/// all quiet (a run ends inside a frame) and a game that is killed or never
/// quits cleanly would otherwise never checkpoint at all.
///
/// Used from the main thread only; the background thread is private.
class SqlitePrefStore : public PrefStore {
 public:
  struct OpenOptions {
    enum class Access {
      /// The game's store, and the command's set, delete and reset.
      ReadWrite,
      /// Read the values into memory and let go of the file at once; nothing
      /// on disk is created, changed or locked (the command's list and get).
      ReadOnly
    };
    Access access = Access::ReadWrite;
    /// Create the file (and its folders) when it is missing; else Missing.
    bool create = true;
    /// A file SQLite reports as malformed or not a database is moved aside
    /// to `<name>.corrupt-YYYYMMDD-HHMMSS` and a fresh store started; a table
    /// that cannot keep values is kept aside as `<name>.unusable-...` and its
    /// readable values are carried into a fresh store. One warning line each.
    /// Without repair both are errors (NotAStore, Unusable) and nothing moves.
    bool repair = true;
    /// How long ReadWrite waits for another process's lock before InUse.
    std::chrono::milliseconds lockWait{1000};
  };

  /// Opens the store at `file`. Only what SQLite itself reports as damaged
  /// (or a table that cannot keep values) is ever moved aside: a file that
  /// cannot be read or written is left exactly as it is.
  /// @throws PrefStoreError when no store can be had (see its kinds).
  /// `log` may be null (no logging).
  static std::unique_ptr<SqlitePrefStore> open(const std::filesystem::path& file, std::shared_ptr<spdlog::logger> log,
                                               const OpenOptions& options);
  /// The game's store: ReadWrite, created when missing, repaired.
  static std::unique_ptr<SqlitePrefStore> open(const std::filesystem::path& file, std::shared_ptr<spdlog::logger> log) {
    return open(file, std::move(log), OpenOptions{});
  }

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
  /// (the game goes on), is logged once, and counts in failedWrites(); so
  /// does every write of a read-only store.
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
  /// Opened read-only, or the last write failed to reach the disk.
  bool readOnly() const override { return !db_ || writeFailing_; }
  /// Rows read at open that this version cannot read (kept in the file).
  std::vector<UnreadablePref> unreadable() const override { return unreadable_; }

  /// Writes that reached the cache but not the disk since open; a command
  /// line tool checks it before reporting success.
  std::uint64_t failedWrites() const { return failedWrites_; }

  /// The database file.
  const std::filesystem::path& file() const { return file_; }

 private:
  struct Db;  // the connections and prepared statements

  struct Loaded;  // the values read at open

  /// A writable store when `db` is set; a read-only one when it is null.
  SqlitePrefStore(std::filesystem::path file, std::shared_ptr<spdlog::logger> log, std::unique_ptr<Db> db,
                  Loaded loaded, StoreLock lock);

  /// One attempt at opening for writing; throws an error that tells whether
  /// the file itself is bad, its table unusable, or it cannot be written.
  static std::unique_ptr<SqlitePrefStore> openOnce(const std::filesystem::path& file,
                                                   const std::shared_ptr<spdlog::logger>& log, StoreLock& lock,
                                                   bool strict);
  /// The store read into memory, read-only.
  static std::unique_ptr<SqlitePrefStore> openSnapshot(const std::filesystem::path& file,
                                                       const std::shared_ptr<spdlog::logger>& log, StoreLock lock,
                                                       bool strict);

  /// Runs a bound statement to completion and resets it; logs a failure.
  void run(sqlite3_stmt* stmt, const char* what);
  /// False for a read-only store (the write stays in the cache); else true,
  /// and `key` is no longer listed as unreadable.
  bool reachDisk(const std::string& key);
  void upsert(const PrefEntry& entry);
  void requestCheckpoint();
  void checkpointLoop();
  static int onWalCommit(void* self, sqlite3* db, const char* name, int pages);

  std::filesystem::path file_;
  std::shared_ptr<spdlog::logger> log_;
  std::unique_ptr<Db> db_;
  MemoryPrefStore cache_;
  std::vector<UnreadablePref> unreadable_;
  StoreLock lock_;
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
