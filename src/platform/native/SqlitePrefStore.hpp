#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/native/StoreLock.hpp"
#include "platform/prefs/PrefStoreError.hpp"
#include "platform/prefs/WriteThroughPrefStore.hpp"

struct sqlite3_stmt;

namespace spdlog {
class logger;
}

namespace zibbly {

class SqliteCheckpointer;

/// The preference store on disk: one SQLite table in WAL mode, every set an
/// upsert at once, reads from a cache filled at open and kept in step.
///
/// One process at a time writes a store: open() takes the store file's lock
/// (StoreLock, on the file itself, whatever name reaches it) and holds it
/// until the store is destroyed. A second game, or the `prefs` command, finds
/// it taken instead of writing totals worked out from a stale copy over this
/// one's.
///
/// A store that can be read but not written (a read-only file or folder, a
/// full disk, a database locked by another program) is read into memory and
/// opened read-only: readOnly() is true, every set stays in memory, and
/// nothing on disk is changed or moved. A write that fails later (the disk
/// fills up) stays pending and goes with the next one (WriteThroughPrefStore).
///
/// Checkpoints never run in the main thread's writes: automatic checkpoints
/// are off, and SqliteCheckpointer's background thread copies the WAL back
/// into the database when checkpoint() asks or the WAL grows.
///
/// Its jobs live in files of their own: the open policy (SqliteOpenPolicy),
/// the statements (SqliteStatements), reading and judging rows (SqliteRows),
/// setting a bad file aside (SqliteRepair) and checkpointing
/// (SqliteCheckpointer); this class is the write path between them.
///
/// Used from the main thread only; the background thread is private.
class SqlitePrefStore : public WriteThroughPrefStore {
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

  /// Tries what is pending once more, stops the background thread,
  /// checkpoints and closes both connections.
  ~SqlitePrefStore() override;

  SqlitePrefStore(const SqlitePrefStore&) = delete;
  SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

  /// Asks the background thread for a checkpoint and returns at once.
  void checkpoint() override;
  /// The damaged or unusable file this open set aside, and where.
  std::optional<PrefStoreRepair> repairedAtOpen() const override { return repair_; }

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

  bool writesThrough() const override { return db_ != nullptr; }
  /// One change alone in autocommit; more in one transaction.
  bool storeChanges(bool eraseAll, const std::vector<PrefChange>& changes) override;
  bool renameRow(const std::string& key, const std::string& to) override;
  /// Logs the first of a run of failures, not one line per coin on a full disk.
  void writeRefused() override;
  void writeReached() override;
  bool storeChange(const PrefChange& change);
  /// Runs a bound statement to completion and resets it; keeps the error.
  bool run(sqlite3_stmt* stmt);

  std::filesystem::path file_;
  std::unique_ptr<Db> db_;
  std::unique_ptr<SqliteCheckpointer> checkpointer_;
  StoreLock lock_;
  std::optional<PrefStoreRepair> repair_;
  bool writeFailing_ = false;
  std::string lastError_;
};

}  // namespace zibbly
