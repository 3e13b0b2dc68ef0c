#include "platform/native/SqliteStatements.hpp"

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace zibbly::sqlitestore {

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

[[noreturn]] void fail(sqlite3* db, int rc, const std::string& what) {
  throw OpenError(troubleOf(rc), what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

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

int stepOnce(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  return rc;
}

void ConnectionCloser::operator()(sqlite3* db) const { sqlite3_close(db); }

}  // namespace zibbly::sqlitestore

namespace zibbly {

SqlitePrefStore::Db::~Db() {
  sqlite3_finalize(upsert);
  sqlite3_finalize(remove);
  sqlite3_finalize(removeAll);
  sqlite3_finalize(rename);
  sqlite3_finalize(begin);
  sqlite3_finalize(commit);
  sqlite3_finalize(rollback);
  sqlite3_close(background);
  // The last connection to close copies the WAL back and deletes it.
  sqlite3_close(main);
}

}  // namespace zibbly
