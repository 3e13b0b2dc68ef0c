#pragma once
// Reading the preference table: its columns, whether this version can trust
// it with values, and its rows decoded into values (or listed as unreadable).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/native/SqlitePrefStore.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace zibbly {

/// The values read at open: what this version can read, and what it cannot.
struct SqlitePrefStore::Loaded {
  MemoryPrefStore values;
  std::vector<UnreadablePref> unreadable;
};

}  // namespace zibbly

namespace zibbly::sqlitestore {

/// The lower-case column names of the prefs table (or view); empty when
/// there is none.
std::vector<std::string> tableColumns(sqlite3* db);

/// Why the prefs table cannot be trusted with our values, judged from its
/// declaration: one of our columns is missing, or it has a trigger (the store
/// never makes one), which could change or remove any value behind the
/// store's back. Nothing when it looks right, or is not there yet. What else
/// would refuse or change a value (a CHECK, a UNIQUE index, a column of
/// another type, no primary key, a view) shows when the store tries its probe
/// rows (probeWrites) or prepares its statements.
std::optional<std::string> schemaProblem(sqlite3* db, const std::vector<std::string>& cols);

/// Reads every row of the prefs table that has a key, with whichever of our
/// columns it has. Rows this version cannot read are listed, not thrown away.
void readRows(sqlite3* db, const std::vector<std::string>& cols, MemoryPrefStore& values,
              std::vector<UnreadablePref>& unreadable, const char* where = "");

/// Writes a few probe rows inside a transaction, reads them back, and rolls
/// it all back: a CHECK, a UNIQUE index, a NOT NULL or a type affinity that
/// would refuse or change the game's values shows up here, before a single
/// real value is written. Returns the problem, or nothing when the table
/// keeps every value exactly. Throws for a store that cannot be written.
std::optional<std::string> probeWrites(sqlite3* db, sqlite3_stmt* upsert, sqlite3_stmt* remove);

/// The checks every open makes before it reads: SQLite's own integrity
/// check, then (when `strict`) that the file is a preference store this
/// version can use, without repairing it. Returns the table's columns.
std::vector<std::string> checkStore(sqlite3* db, bool strict);

/// Reads the whole store at `file` into memory without changing anything on
/// disk, and leaves no file behind that was not there. `strict`: a database
/// without a preference table but with other tables is someone else's, and
/// a bad file; otherwise it reads as empty.
void readSnapshot(const std::filesystem::path& file, bool strict, MemoryPrefStore& values,
                  std::vector<UnreadablePref>& unreadable);

}  // namespace zibbly::sqlitestore
