#include "platform/native/SqliteRows.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>
#include <system_error>

#include "platform/native/SqliteRepair.hpp"
#include "platform/native/SqliteStatements.hpp"

namespace zibbly::sqlitestore {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool hasColumn(const std::vector<std::string>& cols, const char* name) {
  return std::find(cols.begin(), cols.end(), name) != cols.end();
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

}  // namespace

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

std::optional<std::string> schemaProblem(sqlite3* db, const std::vector<std::string>& cols) {
  if (cols.empty()) return std::nullopt;
  for (const char* name : {"key", "type", "ival", "fval", "sval"})
    if (!hasColumn(cols, name)) return std::string("no column \"") + name + "\"";
  if (!queryText(db, "SELECT 1 FROM sqlite_schema WHERE type = 'trigger' AND lower(tbl_name) = 'prefs'").empty())
    return "the table has triggers";
  return std::nullopt;
}

void readRows(sqlite3* db, const std::vector<std::string>& cols, MemoryPrefStore& values,
              std::vector<UnreadablePref>& unreadable, const char* where) {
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

namespace {

void readInto(sqlite3* db, bool strict, MemoryPrefStore& values, std::vector<UnreadablePref>& unreadable) {
  readRows(db, checkStore(db, strict), values, unreadable);
}

}  // namespace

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

}  // namespace zibbly::sqlitestore
