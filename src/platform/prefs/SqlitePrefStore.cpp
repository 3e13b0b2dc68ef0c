#include "platform/prefs/SqlitePrefStore.hpp"

#include <spdlog/logger.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace zibbly {

namespace fs = std::filesystem;

namespace {

// Type codes on disk. Fixed numbers rather than PrefType's values, so that
// reordering the enum can never reinterpret an existing save file.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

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

// How long a statement waits for another connection: the `prefs` command run
// while the game is open, or the RESTART checkpoint above.
constexpr int kBusyTimeoutMs = 2000;

/// Busy handler for both connections. SQLite's own (sqlite3_busy_timeout)
/// sleeps 1, 2, 5, 10 ms and more between tries, so a lock held for 2 ms
/// costs the waiting write 3 ms or more, and the checkpointer rarely catches
/// the short gap between two writes of a tight loop. Polling every 100 us for
/// the first tenth of a second or so ends a wait within a tick of the lock's
/// release; then it backs off to 2 ms and gives up after about kBusyTimeoutMs.
int waitForLock(void*, int tries) {
  constexpr int kFineTries = 1000;
  constexpr int kFineMicros = 100;
  constexpr int kCoarseMillis = 2;
  constexpr int kCoarseTries = (kBusyTimeoutMs - kFineTries * kFineMicros / 1000) / kCoarseMillis;
  if (tries < kFineTries) {
    std::this_thread::sleep_for(std::chrono::microseconds(kFineMicros));
    return 1;
  }
  if (tries < kFineTries + kCoarseTries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kCoarseMillis));
    return 1;
  }
  return 0;
}

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ival INTEGER, fval REAL, sval TEXT)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key) DO UPDATE SET "
    "type = excluded.type, ival = excluded.ival, fval = excluded.fval, sval = excluded.sval";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
constexpr const char* kSelectAll = "SELECT key, type, ival, fval, sval FROM prefs";

/// A failed open. `badFile` says the file itself is unusable (move it aside
/// and start afresh); otherwise the trouble lies elsewhere (a lock held by
/// another process, a read-only file, a failing disk) and the file is kept.
struct OpenError : std::runtime_error {
  OpenError(const std::string& what, bool fileIsBad) : std::runtime_error(what), badFile(fileIsBad) {}
  bool badFile;
};

bool isBadFile(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN: return true;
    default: return false;
  }
}

/// Throws the error of the last call on `db`. During schema work a plain
/// SQLITE_ERROR ("no such column", a view named prefs, ...) means the file's
/// schema is not ours, which also makes the file unusable.
[[noreturn]] void fail(sqlite3* db, int rc, const std::string& what, bool schemaStep = false) {
  std::string msg = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  bool badFile = isBadFile(rc) || (schemaStep && (rc & 0xff) == SQLITE_ERROR);
  throw OpenError(msg, badFile);
}

/// Prepares and steps `sql` to its end; returns the first column of the first
/// row as text (empty when there is no row).
std::string queryText(sqlite3* db, const char* sql, bool schemaStep = false) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) fail(db, rc, sql, schemaStep);
  std::string first;
  bool gotRow = false;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (!gotRow && sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
      first = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    gotRow = true;
  }
  if (rc != SQLITE_DONE) {
    std::string msg = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    throw OpenError(std::string(sql) + ": " + msg, isBadFile(rc) || (schemaStep && (rc & 0xff) == SQLITE_ERROR));
  }
  sqlite3_finalize(stmt);
  return first;
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc != SQLITE_OK) fail(db, rc, sql, true);
  return stmt;
}

std::string columnText(sqlite3_stmt* stmt, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  // column_bytes after column_text: the length of the UTF-8 form just made.
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))) : std::string{};
}

/// Reads every row into a cache. Rows this version cannot read (an unknown
/// type code, an integer beyond 32 bits) are skipped with a warning rather
/// than throwing the whole file away; the next set of that key replaces them.
MemoryPrefStore loadCache(sqlite3* db, spdlog::logger& log, const std::string& name) {
  MemoryPrefStore cache;
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) fail(db, rc, "reading the preferences", true);
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    PrefEntry e;
    e.key = columnText(stmt, 0);
    const int type = sqlite3_column_int(stmt, 1);
    if (type == kTypeInt) {
      const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
      if (sqlite3_column_type(stmt, 2) != SQLITE_INTEGER || v < std::numeric_limits<std::int32_t>::min() ||
          v > std::numeric_limits<std::int32_t>::max()) {
        log.warn("preference store {}: key \"{}\" holds no 32-bit integer; ignored", name, e.key);
        continue;
      }
      e.type = PrefType::Int;
      e.i = static_cast<std::int32_t>(v);
    } else if (type == kTypeFloat) {
      e.type = PrefType::Float;
      // SQLite stores a NaN as NULL; give it back as NaN, not as 0.
      e.f = sqlite3_column_type(stmt, 3) == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                        : static_cast<float>(sqlite3_column_double(stmt, 3));
    } else if (type == kTypeString) {
      e.type = PrefType::String;
      e.s = columnText(stmt, 4);
    } else {
      log.warn("preference store {}: key \"{}\" has unknown type {}; ignored", name, e.key, type);
      continue;
    }
    cache.put(std::move(e));
  }
  if (rc != SQLITE_DONE) {
    std::string msg = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    throw OpenError("reading the preferences: " + msg, isBadFile(rc));
  }
  sqlite3_finalize(stmt);
  return cache;
}

fs::path withSuffix(const fs::path& file, const std::string& suffix) {
  fs::path p = file;
  p += suffix;
  return p;
}

/// `<name>.corrupt-YYYYMMDD-HHMMSS`, with `-2`, `-3`, ... when a file of that
/// name is already there (two bad opens within one second).
fs::path asideName(const fs::path& file) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const fs::path base = withSuffix(file, std::string(".corrupt-") + stamp);
  fs::path candidate = base;
  std::error_code ec;
  for (int n = 2; fs::exists(candidate, ec) || fs::exists(withSuffix(candidate, "-wal"), ec); ++n) {
    candidate = withSuffix(base, "-" + std::to_string(n));
  }
  return candidate;
}

/// Moves the file and its -wal and -shm aside, keeping them for inspection.
/// A -wal must never stay behind: SQLite would replay its frames into the
/// fresh database that takes the old one's name.
void moveAside(const fs::path& file, const fs::path& aside) {
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) throw std::runtime_error("cannot move " + file.string() + " aside: " + ec.message());
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path side = withSuffix(file, suffix);
    if (!fs::exists(side, ec)) continue;
    fs::rename(side, withSuffix(aside, suffix), ec);
    if (ec && !fs::remove(side, ec)) {
      throw std::runtime_error("cannot move " + side.string() + " aside: " + ec.message());
    }
  }
}

}  // namespace

struct SqlitePrefStore::Db {
  sqlite3* main = nullptr;        // the main thread's connection: reads at open, every write
  sqlite3* background = nullptr;  // the checkpointer thread's connection, nothing else
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;

  ~Db() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    sqlite3_finalize(removeAll);
    sqlite3_close(background);
    // The last connection to close copies the WAL back and deletes it.
    sqlite3_close(main);
  }
};

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::open(const fs::path& file, std::shared_ptr<spdlog::logger> log) {
  if (!log) log = std::make_shared<spdlog::logger>("prefs");  // no sinks: silent

  if (file.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      throw std::runtime_error("cannot create the directory " + file.parent_path().string() +
                               " for the preference store: " + ec.message());
    }
  }

  try {
    return openOnce(file, log);
  } catch (const OpenError& e) {
    if (!e.badFile) {
      throw std::runtime_error("cannot open the preference store " + file.string() + ": " + e.what());
    }
    std::error_code ec;
    if (!fs::exists(file, ec)) {
      // Nothing to move: the directory itself refuses us.
      throw std::runtime_error("cannot create the preference store " + file.string() + ": " + e.what());
    }
    const fs::path aside = asideName(file);
    moveAside(file, aside);
    log->warn("preference store {} is unusable ({}); moved it to {} and started a fresh one", file.string(), e.what(),
              aside.string());
  }

  try {
    return openOnce(file, log);
  } catch (const OpenError& e) {
    throw std::runtime_error("cannot start a fresh preference store " + file.string() + ": " + e.what());
  }
}

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::openOnce(const fs::path& file,
                                                           const std::shared_ptr<spdlog::logger>& log) {
  auto db = std::make_unique<Db>();
  const std::string name = file.string();

  // Each connection is used by one thread only, so SQLite's own mutexes
  // are not needed.
  int rc = sqlite3_open_v2(name.c_str(), &db->main, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) fail(db->main, rc, "open");
  sqlite3_extended_result_codes(db->main, 1);
  sqlite3_busy_handler(db->main, &waitForLock, nullptr);

  // A write-protected file opens read-only without an error. It is not
  // corrupt, so it is not moved; the caller decides what to do without it.
  if (sqlite3_db_readonly(db->main, "main") == 1) {
    throw OpenError("the file is read-only", false);
  }

  // quick_check is the integrity check without the index cross-checks; on
  // a table of a few dozen rows it costs well under a millisecond.
  const std::string check = queryText(db->main, "PRAGMA quick_check");
  if (check != "ok") throw OpenError("integrity check failed: " + check, true);

  const std::string mode = queryText(db->main, "PRAGMA journal_mode=WAL");
  if (mode != "wal") {
    log->warn("preference store {}: WAL not available, using journal mode \"{}\"", name, mode);
  }
  queryText(db->main, "PRAGMA synchronous=NORMAL");
  // Off before the commit hook goes in: setting it installs SQLite's own
  // hook, which would replace ours.
  queryText(db->main, "PRAGMA wal_autocheckpoint=0");
  queryText(db->main, kSchema, true);

  db->upsert = prepare(db->main, kUpsert);
  db->remove = prepare(db->main, kDelete);
  db->removeAll = prepare(db->main, kDeleteAll);
  MemoryPrefStore cache = loadCache(db->main, *log, name);

  rc = sqlite3_open_v2(name.c_str(), &db->background, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    throw OpenError("opening the checkpoint connection: " + std::string(sqlite3_errmsg(db->background)), false);
  }
  sqlite3_busy_handler(db->background, &waitForLock, nullptr);
  // A connection finds out about the WAL only when it first reads; until
  // then its checkpoints do nothing at all.
  queryText(db->background, "PRAGMA journal_mode=WAL");

  return std::unique_ptr<SqlitePrefStore>(new SqlitePrefStore(file, log, std::move(db), std::move(cache)));
}

SqlitePrefStore::SqlitePrefStore(fs::path file, std::shared_ptr<spdlog::logger> log, std::unique_ptr<Db> db,
                                 MemoryPrefStore cache)
    : file_(std::move(file)),
      log_(std::move(log)),
      db_(std::move(db)),
      cache_(std::move(cache)),
      forceAt_(kForcePages) {
  sqlite3_wal_hook(db_->main, &SqlitePrefStore::onWalCommit, this);
  checkpointer_ = std::thread([this] { checkpointLoop(); });
}

SqlitePrefStore::~SqlitePrefStore() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  checkpointer_.join();

  sqlite3_close(db_->background);
  db_->background = nullptr;
  // PASSIVE never waits: when another process holds the file open, this
  // copies back what it can and the WAL stays for whoever closes last.
  const int rc = sqlite3_wal_checkpoint_v2(db_->main, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    log_->warn("preference store {}: final checkpoint failed: {}", file_.string(), sqlite3_errmsg(db_->main));
  }
  db_.reset();
}

bool SqlitePrefStore::has(const std::string& key) const { return cache_.has(key); }

std::int32_t SqlitePrefStore::getInt(const std::string& key, std::int32_t def) const { return cache_.getInt(key, def); }

float SqlitePrefStore::getFloat(const std::string& key, float def) const { return cache_.getFloat(key, def); }

std::string SqlitePrefStore::getString(const std::string& key, const std::string& def) const {
  return cache_.getString(key, def);
}

void SqlitePrefStore::setInt(const std::string& key, std::int32_t v) {
  cache_.setInt(key, v);
  upsert(PrefEntry{key, PrefType::Int, v, 0, {}});
}

void SqlitePrefStore::setFloat(const std::string& key, float v) {
  cache_.setFloat(key, v);
  upsert(PrefEntry{key, PrefType::Float, 0, v, {}});
}

void SqlitePrefStore::setString(const std::string& key, const std::string& v) {
  cache_.setString(key, v);
  upsert(PrefEntry{key, PrefType::String, 0, 0, v});
}

void SqlitePrefStore::remove(const std::string& key) {
  cache_.remove(key);
  sqlite3_bind_text(db_->remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  run(db_->remove, "delete");
}

void SqlitePrefStore::removeAll() {
  cache_.removeAll();
  run(db_->removeAll, "delete all");
}

void SqlitePrefStore::checkpoint() {
  pending_ = true;
  requestCheckpoint();
}

std::vector<PrefEntry> SqlitePrefStore::entries() const { return cache_.entries(); }

void SqlitePrefStore::upsert(const PrefEntry& e) {
  sqlite3_stmt* stmt = db_->upsert;
  // SQLITE_STATIC: the strings outlive the step in run().
  sqlite3_bind_text(stmt, 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_STATIC);
  sqlite3_bind_null(stmt, 3);
  sqlite3_bind_null(stmt, 4);
  sqlite3_bind_null(stmt, 5);
  switch (e.type) {
    case PrefType::Int:
      sqlite3_bind_int(stmt, 2, kTypeInt);
      sqlite3_bind_int64(stmt, 3, e.i);
      break;
    case PrefType::Float:
      sqlite3_bind_int(stmt, 2, kTypeFloat);
      sqlite3_bind_double(stmt, 4, e.f);
      break;
    case PrefType::String:
      sqlite3_bind_int(stmt, 2, kTypeString);
      sqlite3_bind_text(stmt, 5, e.s.data(), static_cast<int>(e.s.size()), SQLITE_STATIC);
      break;
  }
  run(stmt, "write");
}

void SqlitePrefStore::run(sqlite3_stmt* stmt, const char* what) {
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) {
    sqlite3_reset(stmt);
    if (writeFailing_) {
      log_->info("preference store {}: writes reach the disk again", file_.string());
      writeFailing_ = false;
    }
    return;
  }
  const std::string msg = sqlite3_errmsg(db_->main);
  sqlite3_reset(stmt);
  ++failedWrites_;
  if (!writeFailing_) {
    log_->error("preference store {}: {} failed, the value is kept for this session only: {}", file_.string(), what,
                msg);
    writeFailing_ = true;
  }
}

void SqlitePrefStore::requestCheckpoint() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requested_ = true;
  }
  wake_.notify_one();
}

int SqlitePrefStore::onWalCommit(void* self, sqlite3* db, const char*, int pages) {
  // Runs on the main thread right after each commit: as a rule only a flag
  // and, at most, a wake-up.
  auto* store = static_cast<SqlitePrefStore*>(self);
  if (pages >= store->forceAt_) {
    if (!store->forcedCheckpointLogged_) {
      store->log_->warn(
          "preference store {}: {} pages in the WAL, checkpointing in the write; is something writing "
          "in a loop?",
          store->file_.string(), pages);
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
  if (pages >= kCheckpointPages && !store->pending_.exchange(true)) store->requestCheckpoint();
  return SQLITE_OK;
}

void SqlitePrefStore::checkpointLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return requested_ || stopping_; });
    if (stopping_) return;
    requested_ = false;
    lock.unlock();

    // PASSIVE copies back what it can without waiting for, or holding
    // back, the main thread's writes.
    int frames = 0;
    int rc = sqlite3_wal_checkpoint_v2(db_->background, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, nullptr);
    if (rc == SQLITE_OK && frames >= kRestartPages) {
      rc = sqlite3_wal_checkpoint_v2(db_->background, nullptr, SQLITE_CHECKPOINT_RESTART, &frames, nullptr);
    }
    // BUSY only means someone else was checkpointing or a RESTART timed
    // out; the next request tries again.
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
      log_->warn("preference store {}: checkpoint failed: {}", file_.string(), sqlite3_errmsg(db_->background));
    }
    pending_ = false;
    lock.lock();
  }
}

}  // namespace zibbly
