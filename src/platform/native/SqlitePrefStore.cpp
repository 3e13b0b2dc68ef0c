#include "platform/native/SqlitePrefStore.hpp"

#include <fcntl.h>
#include <spdlog/logger.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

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

/// What went wrong in one attempt at opening a store for writing.
enum class Trouble {
  BadFile,     ///< SQLite reports the file malformed or not a database: move it aside
  Unusable,    ///< its table cannot keep values: keep it aside, carry the values over
  Unwritable,  ///< it can be read but not written: read it into memory
  Unreadable   ///< it cannot even be opened
};

struct OpenError : std::runtime_error {
  OpenError(Trouble t, const std::string& what) : std::runtime_error(what), trouble(t) {}
  Trouble trouble;
};

/// How a failed step on an open connection reads. Only SQLite's own verdict
/// that the file is damaged makes it a bad file; permission, read-only
/// media, a full disk, I/O errors and locks all mean "cannot write now".
Trouble troubleOf(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return Trouble::BadFile;
    case SQLITE_ERROR:  // "no such column", a view named prefs, ...
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH: return Trouble::Unusable;
    default: return Trouble::Unwritable;
  }
}

/// Throws the error of the last call on `db`.
[[noreturn]] void fail(sqlite3* db, int rc, const std::string& what) {
  throw OpenError(troubleOf(rc), what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

/// Prepares and steps `sql` to its end; returns the first column of the first
/// row as text (empty when there is no row).
std::string queryText(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) fail(db, rc, sql);
  std::string first;
  bool gotRow = false;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (!gotRow && sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
      first = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    gotRow = true;
  }
  if (rc != SQLITE_DONE) {
    const std::string msg = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    throw OpenError(troubleOf(rc), std::string(sql) + ": " + msg);
  }
  sqlite3_finalize(stmt);
  return first;
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc != SQLITE_OK) fail(db, rc, sql);
  return stmt;
}

std::string columnText(sqlite3_stmt* stmt, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  // column_bytes after column_text: the length of the UTF-8 form just made.
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))) : std::string{};
}

/// Binds an entry to the upsert statement's five parameters.
void bindUpsert(sqlite3_stmt* stmt, const PrefEntry& e) {
  // SQLITE_STATIC: the strings outlive the step that follows.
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
}

/// Steps a statement that returns no rows and resets it; SQLITE_DONE or the error.
int stepOnce(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  return rc;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

/// The lower-case column names of the prefs table (or view); empty when
/// there is none.
std::vector<std::string> tableColumns(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) fail(db, rc, "reading the table's columns");
  std::vector<std::string> cols;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) cols.push_back(lower(columnText(stmt, 1)));
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) fail(db, rc, "reading the table's columns");
  return cols;
}

bool hasColumn(const std::vector<std::string>& cols, const char* name) {
  return std::find(cols.begin(), cols.end(), name) != cols.end();
}

/// Why the prefs table cannot be trusted with our values, judged from its
/// declaration: one of our columns is missing, or it has a trigger (the store
/// never makes one), which could change or remove any value behind the
/// store's back. Nothing when it looks right, or is not there yet. What else
/// would refuse or change a value (a CHECK, a UNIQUE index, a column of
/// another type, no primary key, a view) shows when the store tries its probe
/// rows (probeWrites) or prepares its statements.
std::optional<std::string> schemaProblem(sqlite3* db, const std::vector<std::string>& cols) {
  if (cols.empty()) return std::nullopt;
  for (const char* name : {"key", "type", "ival", "fval", "sval"})
    if (!hasColumn(cols, name)) return std::string("no column \"") + name + "\"";
  if (!queryText(db, "SELECT 1 FROM sqlite_schema WHERE type = 'trigger' AND lower(tbl_name) = 'prefs'").empty())
    return "the table has triggers";
  return std::nullopt;
}

/// "the text "abc"" and the like, for a log line.
std::string describeValue(sqlite3_stmt* stmt, int col) {
  switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_NULL: return "no value";
    case SQLITE_INTEGER: return "the integer " + std::to_string(sqlite3_column_int64(stmt, col));
    case SQLITE_FLOAT: {
      std::ostringstream out;
      out << sqlite3_column_double(stmt, col);
      return "the real number " + out.str();
    }
    case SQLITE_TEXT: return "the text \"" + excerpt(columnText(stmt, col)) + "\"";
    default: return "binary data";
  }
}

}  // namespace

/// The values read at open: what this version can read, and what it cannot.
struct SqlitePrefStore::Loaded {
  MemoryPrefStore values;
  std::vector<UnreadablePref> unreadable;
};

namespace {

/// Decodes one row of (key, type, ival, fval, sval). Without a type column
/// (`typeCol` false), the type is the first value column that holds anything.
void decodeRow(sqlite3_stmt* stmt, bool typeCol, MemoryPrefStore& values, std::vector<UnreadablePref>& unreadable) {
  PrefEntry e;
  e.key = columnText(stmt, 0);
  auto cannot = [&](std::string reason) { unreadable.push_back({e.key, std::move(reason)}); };
  int type = sqlite3_column_int(stmt, 1);
  if (!typeCol) {
    if (sqlite3_column_type(stmt, 2) != SQLITE_NULL)
      type = kTypeInt;
    else if (sqlite3_column_type(stmt, 3) != SQLITE_NULL)
      type = kTypeFloat;
    else if (sqlite3_column_type(stmt, 4) != SQLITE_NULL)
      type = kTypeString;
    else
      return cannot("holds no value");
  }
  if (type == kTypeInt) {
    const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
    if (sqlite3_column_type(stmt, 2) != SQLITE_INTEGER)
      return cannot("holds " + describeValue(stmt, 2) + " where an integer is kept");
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
      return cannot("holds " + std::to_string(v) + ", beyond 32 bits");
    e.type = PrefType::Int;
    e.i = static_cast<std::int32_t>(v);
  } else if (type == kTypeFloat) {
    const int storage = sqlite3_column_type(stmt, 3);
    if (storage == SQLITE_TEXT || storage == SQLITE_BLOB)
      return cannot("holds " + describeValue(stmt, 3) + " where a real number is kept");
    e.type = PrefType::Float;
    // SQLite stores a NaN as NULL; give it back as NaN, not as 0.
    e.f = storage == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                 : static_cast<float>(sqlite3_column_double(stmt, 3));
  } else if (type == kTypeString) {
    e.type = PrefType::String;
    e.s = columnText(stmt, 4);
  } else {
    return cannot("has the type code " + std::to_string(type) + ", unknown to this version");
  }
  values.put(std::move(e));
}

/// Reads every row of the prefs table that has a key, with whichever of our
/// columns it has. Rows this version cannot read are listed, not thrown away.
void readRows(sqlite3* db, const std::vector<std::string>& cols, MemoryPrefStore& values,
              std::vector<UnreadablePref>& unreadable, const char* where = "") {
  if (!hasColumn(cols, "key")) return;
  auto col = [&](const char* name) { return hasColumn(cols, name) ? std::string("\"") + name + "\"" : "NULL"; };
  const std::string sql = "SELECT \"key\", " + col("type") + ", " + col("ival") + ", " + col("fval") + ", " +
                          col("sval") + " FROM prefs" + where;
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
  if (rc != SQLITE_OK) fail(db, rc, "reading the preferences");
  const bool typeCol = hasColumn(cols, "type");
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (sqlite3_column_type(stmt, 0) == SQLITE_NULL) continue;  // no key: nothing to keep it under
    decodeRow(stmt, typeCol, values, unreadable);
  }
  if (rc != SQLITE_DONE) {
    const std::string msg = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    throw OpenError(troubleOf(rc), "reading the preferences: " + msg);
  }
  sqlite3_finalize(stmt);
  std::sort(unreadable.begin(), unreadable.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
}

/// Writes a few probe rows inside a transaction, reads them back, and rolls
/// it all back: a CHECK, a UNIQUE index, a NOT NULL or a type affinity that
/// would refuse or change the game's values shows up here, before a single
/// real value is written. Returns the problem, or nothing when the table
/// keeps every value exactly. Throws for a store that cannot be written.
std::optional<std::string> probeWrites(sqlite3* db, sqlite3_stmt* upsert, sqlite3_stmt* remove) {
  // Keys no player or tool can write (they start with a control character),
  // and everything is rolled back anyway.
  const std::vector<PrefEntry> probes = {
      {"\x01probe.int", PrefType::Int, std::numeric_limits<std::int32_t>::min(), 0, {}},
      {"\x01probe.int", PrefType::Int, std::numeric_limits<std::int32_t>::max(), 0, {}},
      {"\x01probe.int2", PrefType::Int, std::numeric_limits<std::int32_t>::max(), 0, {}},
      {"\x01probe.float", PrefType::Float, 0, 0.1f, {}},
      {"\x01probe.text", PrefType::String, 0, 0, "007"},
      {"\x01probe.gone", PrefType::String, 0, 0, ""},
  };
  queryText(db, "BEGIN IMMEDIATE");
  std::optional<std::string> problem;
  try {
    for (const PrefEntry& e : probes) {
      bindUpsert(upsert, e);
      const int rc = stepOnce(upsert);
      if (rc != SQLITE_DONE) fail(db, rc, "a test write");
    }
    sqlite3_bind_text(remove, 1, "\x01probe.gone", -1, SQLITE_STATIC);
    if (const int rc = stepOnce(remove); rc != SQLITE_DONE) fail(db, rc, "a test delete");

    MemoryPrefStore back;
    std::vector<UnreadablePref> bad;
    readRows(db, tableColumns(db), back, bad, " WHERE \"key\" >= '\x01probe.' AND \"key\" < '\x01probe/'");
    const bool same = bad.empty() && back.entries().size() == 4 &&
                      back.getInt("\x01probe.int", 0) == std::numeric_limits<std::int32_t>::max() &&
                      back.getInt("\x01probe.int2", 0) == std::numeric_limits<std::int32_t>::max() &&
                      back.getFloat("\x01probe.float", 0) == 0.1f && back.getString("\x01probe.text") == "007";
    if (!same) problem = "it does not give back the values written to it";
  } catch (const OpenError& e) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (e.trouble != Trouble::Unusable) throw;
    return std::string("it refuses values (") + e.what() + ")";
  }
  queryText(db, "ROLLBACK");
  return problem;
}

fs::path withSuffix(const fs::path& file, const std::string& suffix) {
  fs::path p = file;
  p += suffix;
  return p;
}

/// `<name>.<tag>-YYYYMMDD-HHMMSS`, with `-2`, `-3`, ... when a file of that
/// name is already there (two bad opens within one second).
fs::path asideName(const fs::path& file, const char* tag) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const fs::path base = withSuffix(file, std::string(".") + tag + "-" + stamp);
  fs::path candidate = base;
  std::error_code ec;
  for (int n = 2; fs::exists(candidate, ec) || fs::exists(withSuffix(candidate, "-wal"), ec); ++n) {
    candidate = withSuffix(base, "-" + std::to_string(n));
  }
  return candidate;
}

/// Moves the -wal and -shm of `file` to go with `aside`. A -wal must never
/// stay behind: SQLite would replay its frames into the fresh database that
/// takes the old one's name.
void moveSideFiles(const fs::path& file, const fs::path& aside) {
  std::error_code ec;
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path side = withSuffix(file, suffix);
    if (!fs::exists(side, ec)) continue;
    fs::rename(side, withSuffix(aside, suffix), ec);
    if (ec && !fs::remove(side, ec)) {
      throw std::runtime_error("cannot move " + side.string() + " aside: " + ec.message());
    }
  }
}

/// Moves the file and its -wal and -shm aside, keeping them for inspection.
void moveAside(const fs::path& file, const fs::path& aside) {
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) throw std::runtime_error("cannot move " + file.string() + " aside: " + ec.message());
  moveSideFiles(file, aside);
}

void syncDirectory(const fs::path& dir) {
  if (const int d = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
    ::fsync(d);
    ::close(d);
  }
}

/// A fresh store file is built under this prefix before it takes the store's
/// name; one left by a kill is removed at the next open.
std::string freshPrefix(const fs::path& file) { return file.filename().string() + ".fresh-"; }

void removeStaleFresh(const fs::path& file) {
  std::error_code ec;
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const std::string prefix = freshPrefix(file);
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (it->path().filename().string().rfind(prefix, 0) == 0) fs::remove(it->path(), ec);
  }
}

/// Replaces `file` with a fresh store holding `entries`, keeping the old file
/// as `aside`. The fresh store is built and synced under a temporary name
/// first, and the old file stays under its name until the fresh one is
/// renamed over it, so a kill at any moment leaves one of the two there.
void replaceWithFresh(const fs::path& file, const std::vector<PrefEntry>& entries, const fs::path& aside) {
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::string temp = (dir / (freshPrefix(file) + "XXXXXX")).string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot create a file in " + dir.string() + ": " + std::strerror(errno));
  ::close(fd);  // an empty file is an empty database to SQLite
  auto abandon = [&](sqlite3* db, const std::string& why) {
    sqlite3_close(db);
    ::unlink(temp.c_str());
    throw std::runtime_error("cannot build a fresh store in " + temp + ": " + why);
  };

  sqlite3* db = nullptr;
  if (sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) abandon(db, sqlite3_errmsg(db));
  // A rollback journal while it is built: one self-contained file to rename.
  for (const char* sql : {"PRAGMA synchronous=FULL", kSchema, "BEGIN"}) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) abandon(db, sqlite3_errmsg(db));
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, kUpsert, -1, &stmt, nullptr) != SQLITE_OK) abandon(db, sqlite3_errmsg(db));
  for (const PrefEntry& e : entries) {
    bindUpsert(stmt, e);
    if (stepOnce(stmt) != SQLITE_DONE) {
      const std::string msg = sqlite3_errmsg(db);
      sqlite3_finalize(stmt);
      abandon(db, msg);
    }
  }
  sqlite3_finalize(stmt);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) abandon(db, sqlite3_errmsg(db));
  if (sqlite3_close(db) != SQLITE_OK) abandon(nullptr, "cannot close it");

  // A second name for the old file first; if links are not to be had here,
  // the old file moves aside and the fresh one follows at once.
  if (::link(file.c_str(), aside.c_str()) != 0 && ::rename(file.c_str(), aside.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    throw std::runtime_error("cannot keep " + file.string() + " aside: " + std::strerror(e));
  }
  moveSideFiles(file, aside);
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    throw std::runtime_error("cannot put the fresh store in place of " + file.string() + ": " + std::strerror(e));
  }
  syncDirectory(dir);
}

/// `file:` URI of a path, for the immutable open.
std::string fileUri(const fs::path& file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const char ch : fs::absolute(file).string()) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
      uri += ch;
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri + "?immutable=1";
}

struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

/// How a snapshot connection opens the file.
enum class ReadMode {
  /// Read-write but used only to read: on a file and folder we may write,
  /// the last connection to close removes the -wal and -shm it made.
  Writable,
  /// Read-only: respects other connections' locks and a hot journal.
  ReadOnly,
  /// The file alone, ignoring locks and side files: for a WAL database with
  /// no -wal (so no writer), whose -shm cannot be made in a read-only folder.
  Immutable
};

Connection openToRead(const fs::path& file, ReadMode mode) {
  sqlite3* raw = nullptr;
  const std::string name = mode == ReadMode::Immutable ? fileUri(file) : file.string();
  const int flags = SQLITE_OPEN_NOMUTEX | (mode == ReadMode::Writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) |
                    (mode == ReadMode::Immutable ? SQLITE_OPEN_URI : 0);
  const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  Connection db(raw);
  if (rc != SQLITE_OK) throw OpenError(Trouble::Unreadable, sqlite3_errmsg(raw));
  sqlite3_extended_result_codes(raw, 1);
  // A snapshot is a fallback or a quick look: it does not wait long for a lock.
  sqlite3_busy_timeout(raw, 100);
  return db;
}

/// True when the file's header says it is a database in WAL mode.
bool isWalDatabase(const fs::path& file) {
  unsigned char header[20] = {};
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  const std::size_t n = std::fread(header, 1, sizeof header, f);
  std::fclose(f);
  return n == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0 && header[18] == 2 && header[19] == 2;
}

/// The checks every open makes before it reads: SQLite's own integrity
/// check, then (when `strict`) that the file is a preference store this
/// version can use, without repairing it. Returns the table's columns.
std::vector<std::string> checkStore(sqlite3* db, bool strict) {
  const std::string check = queryText(db, "PRAGMA quick_check");
  if (check != "ok") throw OpenError(Trouble::BadFile, "integrity check failed: " + check);
  std::vector<std::string> cols = tableColumns(db);
  if (!strict) return cols;
  if (cols.empty() && !queryText(db, "SELECT 1 FROM sqlite_schema").empty())
    throw OpenError(Trouble::BadFile, "it holds no preference table");
  if (auto problem = schemaProblem(db, cols)) throw OpenError(Trouble::Unusable, *problem);
  return cols;
}

void readInto(sqlite3* db, bool strict, MemoryPrefStore& values, std::vector<UnreadablePref>& unreadable) {
  readRows(db, checkStore(db, strict), values, unreadable);
}

/// Reads the whole store at `file` into memory without changing anything on
/// disk, and leaves no file behind that was not there. `strict`: a database
/// without a preference table but with other tables is someone else's, and
/// a bad file; otherwise it reads as empty.
void readSnapshot(const fs::path& file, bool strict, MemoryPrefStore& values, std::vector<UnreadablePref>& unreadable) {
  {
    Connection db = openToRead(file, ReadMode::Writable);
    if (sqlite3_db_readonly(db.get(), "main") == 0) {
      try {
        return readInto(db.get(), strict, values, unreadable);
      } catch (const OpenError& e) {
        // A folder we cannot write keeps a WAL database's -shm from being made.
        if (e.trouble != Trouble::Unwritable) throw;
        values.removeAll();
        unreadable.clear();
      }
    }
  }
  // A -wal with frames in it must be read through; an empty one (or none)
  // means the file alone holds everything.
  std::error_code ec;
  const bool walFrames = fs::file_size(withSuffix(file, "-wal"), ec) > 0 && !ec;
  Connection db = openToRead(file, isWalDatabase(file) && !walFrames ? ReadMode::Immutable : ReadMode::ReadOnly);
  readInto(db.get(), strict, values, unreadable);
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

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::open(const fs::path& file, std::shared_ptr<spdlog::logger> log,
                                                       const OpenOptions& o) {
  using Kind = PrefStoreError::Kind;
  if (!log) log = std::make_shared<spdlog::logger>("prefs");  // no sinks: silent
  const std::string name = file.string();

  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  const bool exists = fs::exists(st);
  if (!exists && st.type() != fs::file_type::not_found)
    throw PrefStoreError(Kind::Unavailable, "cannot look at " + name + ": " + ec.message());
  if (exists && !fs::is_regular_file(st))
    throw PrefStoreError(Kind::NotAStore, name + " is " + typeName(st.type()) + ", not a preference store");
  if (!exists && (!o.create || o.access == OpenOptions::Access::ReadOnly))
    throw PrefStoreError(Kind::Missing, "there is no preference store at " + name);

  if (o.access == OpenOptions::Access::ReadOnly) return openSnapshot(file, log, StoreLock(), !o.repair);
  // Without repair, a look first: what is no store gets no lock file beside it.
  if (exists && !o.repair) openSnapshot(file, log, StoreLock(), true);

  if (!exists && file.has_parent_path()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      throw PrefStoreError(Kind::Unavailable, "cannot create the directory " + file.parent_path().string() +
                                                  " for the preference store: " + ec.message());
    }
  }
  StoreLock lock = StoreLock::acquire(file, o.lockWait);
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

  for (bool repaired = false;; repaired = true) {
    try {
      return openOnce(file, log, lock, !o.repair);
    } catch (const OpenError& e) {
      const bool repairable = e.trouble == Trouble::BadFile || e.trouble == Trouble::Unusable;
      if (repairable && repaired)
        throw PrefStoreError(Kind::Unavailable, "cannot start a fresh preference store " + name + ": " + e.what());
      switch (e.trouble) {
        case Trouble::BadFile: {
          if (!o.repair) throw PrefStoreError(Kind::NotAStore, name + " is not a preference store (" + e.what() + ")");
          const fs::path aside = asideName(file, "corrupt");
          try {
            moveAside(file, aside);
          } catch (const std::exception& x) {
            throw PrefStoreError(Kind::Unavailable, x.what());
          }
          log->warn("preference store {} is damaged ({}); moved it to {} and started a fresh one", name, e.what(),
                    aside.string());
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
            replaceWithFresh(file, carried, aside);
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

SqlitePrefStore::SqlitePrefStore(fs::path file, std::shared_ptr<spdlog::logger> log, std::unique_ptr<Db> db,
                                 Loaded loaded, StoreLock lock)
    : file_(std::move(file)),
      log_(std::move(log)),
      db_(std::move(db)),
      cache_(std::move(loaded.values)),
      unreadable_(std::move(loaded.unreadable)),
      lock_(std::move(lock)),
      forceAt_(kForcePages) {
  if (!db_) return;  // read-only: nothing on disk to keep in step
  sqlite3_wal_hook(db_->main, &SqlitePrefStore::onWalCommit, this);
  checkpointer_ = std::thread([this] { checkpointLoop(); });
}

SqlitePrefStore::~SqlitePrefStore() {
  if (!db_) return;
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
  // Closed before lock_ lets go: nobody may open the file for writing while
  // this connection still has it.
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
  if (!reachDisk(key)) return;
  sqlite3_bind_text(db_->remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  run(db_->remove, "delete");
}

void SqlitePrefStore::removeAll() {
  cache_.removeAll();
  if (!reachDisk({})) return;
  unreadable_.clear();
  run(db_->removeAll, "delete all");
}

void SqlitePrefStore::checkpoint() {
  if (!db_) return;
  pending_ = true;
  requestCheckpoint();
}

std::vector<PrefEntry> SqlitePrefStore::entries() const { return cache_.entries(); }

bool SqlitePrefStore::reachDisk(const std::string& key) {
  if (!db_) {
    ++failedWrites_;  // read-only: said once, when it was opened
    return false;
  }
  // The row this write replaces is one the file no longer holds unread.
  std::erase_if(unreadable_, [&](const UnreadablePref& u) { return u.key == key; });
  return true;
}

void SqlitePrefStore::upsert(const PrefEntry& e) {
  if (!reachDisk(e.key)) return;
  bindUpsert(db_->upsert, e);
  run(db_->upsert, "write");
}

void SqlitePrefStore::run(sqlite3_stmt* stmt, const char* what) {
  const int rc = stepOnce(stmt);
  if (rc == SQLITE_DONE) {
    if (writeFailing_) {
      log_->info("preference store {}: writes reach the disk again", file_.string());
      writeFailing_ = false;
    }
    return;
  }
  ++failedWrites_;
  if (!writeFailing_) {
    log_->error("preference store {}: {} failed, the value is kept for this session only: {}", file_.string(), what,
                sqlite3_errmsg(db_->main));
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
