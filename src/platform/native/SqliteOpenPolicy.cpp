// The open policy of the preference store: what a file must be, when it is
// locked, repaired, read into memory only, or refused.
#include <spdlog/logger.h>
#include <sqlite3.h>

#include <system_error>
#include <utility>
#include <vector>

#include "platform/native/SqlitePrefStore.hpp"
#include "platform/native/SqliteRepair.hpp"
#include "platform/native/SqliteRows.hpp"
#include "platform/native/SqliteStatements.hpp"

namespace zibbly {

namespace fs = std::filesystem;
using namespace sqlitestore;

namespace {

const char* typeName(fs::file_type t) {
  switch (t) {
    case fs::file_type::directory: return "a directory";
    case fs::file_type::block:
    case fs::file_type::character: return "a device";
    case fs::file_type::fifo: return "a pipe";
    case fs::file_type::socket: return "a socket";
    default: return "not a regular file";
  }
}

}  // namespace

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::open(const fs::path& given, std::shared_ptr<spdlog::logger> log,
                                                       const OpenOptions& o) {
  using Kind = PrefStoreError::Kind;
  if (!log) log = std::make_shared<spdlog::logger>("prefs");  // no sinks: silent
  const std::string name = given.string();

  std::error_code ec;
  const fs::file_status st = fs::status(given, ec);
  const bool exists = fs::exists(st);
  if (!exists && st.type() != fs::file_type::not_found)
    throw PrefStoreError(Kind::Unavailable, "cannot look at " + name + ": " + ec.message());
  if (exists && !fs::is_regular_file(st))
    throw PrefStoreError(Kind::NotAStore, name + " is " + typeName(st.type()) + ", not a preference store");
  if (!exists && (!o.create || o.access == OpenOptions::Access::ReadOnly))
    throw PrefStoreError(Kind::Missing, "there is no preference store at " + name);
  // A store reached through a symlink is repaired where it really is: the
  // fresh file and the one set aside go beside it, and the link still leads
  // to the store. (SQLite puts its -wal there too.)
  fs::path file = given;
  ec.clear();
  if (exists && fs::is_symlink(fs::symlink_status(given, ec))) file = fs::canonical(given, ec);
  if (ec) throw PrefStoreError(Kind::Unavailable, "cannot follow " + name + ": " + ec.message());

  if (o.access == OpenOptions::Access::ReadOnly) return openSnapshot(file, log, StoreLock(), !o.repair);
  // Without repair, a look first: what is no store is not locked, let alone created.
  if (exists && !o.repair) openSnapshot(file, log, StoreLock(), true);

  if (!exists && file.has_parent_path()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      throw PrefStoreError(Kind::Unavailable, "cannot create the directory " + file.parent_path().string() +
                                                  " for the preference store: " + ec.message());
    }
  }
  StoreLock lock = StoreLock::acquire(file, o.lockWait, o.create);
  if (lock.status() == StoreLock::Status::InUse) {
    const std::string who = lock.holder() > 0 ? " (pid " + std::to_string(lock.holder()) + ")" : "";
    throw PrefStoreError(Kind::InUse, name + " is in use by another running zibbly" + who, lock.holder());
  }
  if (!lock.held()) {
    // Without the lock another game could be writing it: read, never write.
    if (!exists) throw PrefStoreError(Kind::Unavailable, "cannot create the preference store: " + lock.error());
    log->warn("preference store {}: {}; its values are read, but this session's progress will not be saved", name,
              lock.error());
    return openSnapshot(file, log, std::move(lock), false);
  }
  removeStaleFresh(file);

  std::optional<PrefStoreRepair> repair;
  for (;;) {
    try {
      auto store = openOnce(file, log, lock, !o.repair);
      store->repair_ = repair;
      return store;
    } catch (const OpenError& e) {
      const bool repairable = e.trouble == Trouble::BadFile || e.trouble == Trouble::Unusable;
      if (repairable && repair)
        throw PrefStoreError(Kind::Unavailable, "cannot start a fresh preference store " + name + ": " + e.what());
      switch (e.trouble) {
        case Trouble::BadFile: {
          if (!o.repair) throw PrefStoreError(Kind::NotAStore, name + " is not a preference store (" + e.what() + ")");
          const fs::path aside = asideName(file, "corrupt");
          try {
            replaceWithFresh(file, {}, aside, lock);
          } catch (const std::exception& x) {
            throw PrefStoreError(Kind::Unavailable, x.what());
          }
          log->warn("preference store {} is damaged ({}); moved it to {} and started a fresh one", name, e.what(),
                    aside.string());
          repair = PrefStoreRepair{aside, false};
          break;
        }
        case Trouble::Unusable: {
          if (!o.repair)
            throw PrefStoreError(Kind::Unusable,
                                 name + " has a preference table this version cannot use (" + e.what() + ")");
          Loaded old;
          try {
            readSnapshot(file, false, old.values, old.unreadable);
          } catch (const OpenError& x) {
            throw PrefStoreError(Kind::Unavailable, "cannot read " + name + ": " + x.what());
          }
          const std::vector<PrefEntry> carried = old.values.entries();
          const fs::path aside = asideName(file, "unusable");
          try {
            replaceWithFresh(file, carried, aside, lock);
          } catch (const std::exception& x) {
            log->warn(
                "preference store {} cannot keep values ({}) and cannot be replaced ({}); its values are read, but "
                "this session's progress will not be saved",
                name, e.what(), x.what());
            return std::unique_ptr<SqlitePrefStore>(
                new SqlitePrefStore(file, log, nullptr, std::move(old), std::move(lock)));
          }
          log->warn(
              "preference store {} cannot keep values ({}); kept it as {} and carried its {} readable values "
              "into a fresh store",
              name, e.what(), aside.string(), carried.size());
          repair = PrefStoreRepair{aside, true};
          break;
        }
        case Trouble::Unwritable:
          log->warn(
              "preference store {} cannot be written ({}); its values are read, but this session's progress will "
              "not be saved",
              name, e.what());
          return openSnapshot(file, log, std::move(lock), false);
        case Trouble::Unreadable:
          throw PrefStoreError(Kind::Unavailable, "cannot open the preference store " + name + ": " + e.what());
      }
    }
  }
}

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::openSnapshot(const fs::path& file,
                                                               const std::shared_ptr<spdlog::logger>& log,
                                                               StoreLock lock, bool strict) {
  using Kind = PrefStoreError::Kind;
  Loaded loaded;
  try {
    readSnapshot(file, strict, loaded.values, loaded.unreadable);
  } catch (const OpenError& e) {
    if (strict && e.trouble == Trouble::BadFile)
      throw PrefStoreError(Kind::NotAStore, file.string() + " is not a preference store (" + e.what() + ")");
    if (strict && e.trouble == Trouble::Unusable)
      throw PrefStoreError(Kind::Unusable,
                           file.string() + " has a preference table this version cannot use (" + e.what() + ")");
    throw PrefStoreError(Kind::Unavailable, "cannot read the preference store " + file.string() + ": " + e.what());
  }
  return std::unique_ptr<SqlitePrefStore>(new SqlitePrefStore(file, log, nullptr, std::move(loaded), std::move(lock)));
}

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::openOnce(const fs::path& file,
                                                           const std::shared_ptr<spdlog::logger>& log, StoreLock& lock,
                                                           bool strict) {
  auto db = std::make_unique<Db>();
  const std::string name = file.string();

  // Each connection is used by one thread only, so SQLite's own mutexes
  // are not needed.
  int rc = sqlite3_open_v2(name.c_str(), &db->main, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) throw OpenError(Trouble::Unreadable, sqlite3_errmsg(db->main));
  sqlite3_extended_result_codes(db->main, 1);
  sqlite3_busy_handler(db->main, &waitForLock, nullptr);

  // The lock was taken on the file then under this name; a file swapped in
  // since would be written unlocked.
  if (!lock.covers(file)) throw OpenError(Trouble::Unwritable, "the file changed while it was being opened");

  // A write-protected file opens read-only without an error.
  if (sqlite3_db_readonly(db->main, "main") == 1) throw OpenError(Trouble::Unwritable, "the file is read-only");

  // quick_check is the integrity check without the index cross-checks; on
  // a table of a few dozen rows it costs well under a millisecond. The table
  // is judged before anything is written, so one kept aside is as it was.
  std::vector<std::string> cols = checkStore(db->main, strict);
  if (auto problem = schemaProblem(db->main, cols)) throw OpenError(Trouble::Unusable, *problem);

  const std::string mode = queryText(db->main, "PRAGMA journal_mode=WAL");
  if (mode != "wal") {
    log->warn("preference store {}: WAL not available, using journal mode \"{}\"", name, mode);
  }
  queryText(db->main, "PRAGMA synchronous=NORMAL");
  // Off before the commit hook goes in: setting it installs SQLite's own
  // hook, which would replace ours.
  queryText(db->main, "PRAGMA wal_autocheckpoint=0");
  if (cols.empty()) {
    queryText(db->main, kSchema);
    cols = tableColumns(db->main);
  }

  db->upsert = prepare(db->main, kUpsert);
  db->remove = prepare(db->main, kDelete);
  db->removeAll = prepare(db->main, kDeleteAll);
  db->rename = prepare(db->main, kRename);
  // IMMEDIATE: the write lock is taken at the start, so a commit of several
  // keys never finds it taken half-way.
  db->begin = prepare(db->main, "BEGIN IMMEDIATE");
  db->commit = prepare(db->main, "COMMIT");
  db->rollback = prepare(db->main, "ROLLBACK");
  if (auto problem = probeWrites(db->main, db->upsert, db->remove)) throw OpenError(Trouble::Unusable, *problem);

  Loaded loaded;
  readRows(db->main, cols, loaded.values, loaded.unreadable);

  rc = sqlite3_open_v2(name.c_str(), &db->background, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    throw OpenError(Trouble::Unwritable,
                    "opening the checkpoint connection: " + std::string(sqlite3_errmsg(db->background)));
  }
  sqlite3_busy_handler(db->background, &waitForLock, nullptr);
  // A connection finds out about the WAL only when it first reads; until
  // then its checkpoints do nothing at all.
  queryText(db->background, "PRAGMA journal_mode=WAL");

  return std::unique_ptr<SqlitePrefStore>(
      new SqlitePrefStore(file, log, std::move(db), std::move(loaded), std::move(lock)));
}

}  // namespace zibbly
