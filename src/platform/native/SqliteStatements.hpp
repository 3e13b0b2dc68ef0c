#pragma once
// The SQL the preference store runs and the small helpers around it, shared
// by the store's open policy, its row reading, its file repair and its writes.

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/native/SqlitePrefStore.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace zibbly::sqlitestore {

// Type codes on disk. Fixed numbers rather than PrefType's values, so that
// reordering the enum can never reinterpret an existing save file.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

// How long a statement waits for another connection: the `prefs` command run
// while the game is open, or the checkpointer's RESTART (SqliteCheckpointer).
constexpr int kBusyTimeoutMs = 2000;

/// Busy handler for both connections (see the definition for its timing).
int waitForLock(void*, int tries);

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ival INTEGER, fval REAL, sval TEXT)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key) DO UPDATE SET "
    "type = excluded.type, ival = excluded.ival, fval = excluded.fval, sval = excluded.sval";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
constexpr const char* kRename = "UPDATE prefs SET key = ?2 WHERE key = ?1";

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
Trouble troubleOf(int rc);

/// Throws the error of the last call on `db`.
[[noreturn]] void fail(sqlite3* db, int rc, const std::string& what);

/// Prepares and steps `sql` to its end; returns the first column of the first
/// row as text (empty when there is no row).
std::string queryText(sqlite3* db, const char* sql);

/// A statement prepared to be kept for the life of the connection.
sqlite3_stmt* prepare(sqlite3* db, const char* sql);

/// A column as text; empty for NULL.
std::string columnText(sqlite3_stmt* stmt, int col);

/// Binds an entry to the upsert statement's five parameters.
void bindUpsert(sqlite3_stmt* stmt, const PrefEntry& e);

/// Steps a statement that returns no rows and resets it; SQLITE_DONE or the error.
int stepOnce(sqlite3_stmt* stmt);

struct ConnectionCloser {
  void operator()(sqlite3* db) const;
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

}  // namespace zibbly::sqlitestore

namespace zibbly {

/// The store's connections and prepared statements, closed in order.
struct SqlitePrefStore::Db {
  sqlite3* main = nullptr;        // the main thread's connection: reads at open, every write
  sqlite3* background = nullptr;  // the checkpointer thread's connection, nothing else
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  sqlite3_stmt* rename = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;

  ~Db();
};

}  // namespace zibbly
