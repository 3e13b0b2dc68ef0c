// What only the SQLite store does: survive a process that dies without
// cleaning up, recover from a damaged file or an unusable table, read a store
// it cannot write without touching it, keep a second writer out whatever name
// it uses, keep writes a full disk refuses until it takes them, write nothing
// through a planted link, refuse clearly when there is no way to have a
// store, and keep its WAL bounded.

#include <gtest/gtest.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/ostream_sink.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/native/SqlitePrefStore.hpp"
#include "platform/prefs/PrefsScratchDir.hpp"
#include "platform/prefs/Unprivileged.hpp"

namespace zibbly {
namespace {

namespace fs = std::filesystem;

fs::path withSuffix(fs::path p, const std::string& suffix) {
  p += suffix;
  return p;
}

void writeFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Runs SQL on the file through a plain connection, as another tool would.
void rawExec(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* msg = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
  const std::string error = msg ? msg : "";
  sqlite3_free(msg);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << error;
}

/// The first column of the first row of a query, as text ("" for none).
std::string rawQuery(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW &&
      sqlite3_column_text(stmt, 0))
    out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return out;
}

/// Every name in a directory with the size and a hash of its contents, to
/// show that nothing changed.
std::map<std::string, std::string> snapshotOf(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string bytes = readFile(e.path());
    files[e.path().filename().string()] =
        std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
  }
  return files;
}

std::vector<std::string> listed(const PrefStore& store) {
  std::vector<std::string> out;
  for (const PrefEntry& e : store.entries()) out.push_back(e.key + "=" + e.text());
  return out;
}

/// Writes a store with these values through the store itself, closed cleanly.
void makeStore(const fs::path& file, std::int32_t coins) {
  auto store = SqlitePrefStore::open(file, nullptr);
  store->setInt("coins", coins);
  store->setString("Vote", "NA");
}

/// Names in the directory that look like a moved-aside store.
std::vector<std::string> asideFiles(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.find(".corrupt-") != std::string::npos || name.find(".unusable-") != std::string::npos)
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class SqlitePrefStoreTest : public ::testing::Test {
 protected:
  prefs_test::ScratchDir dir_;
  fs::path file_ = dir_.path() / "prefs.sqlite";
  std::ostringstream logText_;
  std::shared_ptr<spdlog::logger> log_ =
      std::make_shared<spdlog::logger>("prefs-test", std::make_shared<spdlog::sinks::ostream_sink_st>(logText_));
};

TEST_F(SqlitePrefStoreTest, WritesSurviveAProcessThatDiesWithoutCleaningUp) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child: set, then leave at once, with no destructor, no
    // checkpoint and no close.
    try {
      auto store = SqlitePrefStore::open(file_, nullptr);
      store->setInt("coins", 42);
      store->setString("Vote", "Ostrel");
      store->setInt("playerS", 3);
      store->remove("playerS");
      _exit(store->failedWrites() == 0 ? 0 : 3);
    } catch (...) {
      _exit(4);
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // The writes sit in the WAL only: proof that nothing was closed cleanly.
  EXPECT_TRUE(fs::exists(withSuffix(file_, "-wal")));

  auto store = SqlitePrefStore::open(file_, log_);
  EXPECT_EQ(store->getInt("coins"), 42);
  EXPECT_EQ(store->getString("Vote"), "Ostrel");
  EXPECT_FALSE(store->has("playerS"));
  EXPECT_TRUE(asideFiles(dir_.path()).empty());
}

TEST_F(SqlitePrefStoreTest, ClosingCopiesEverythingIntoTheDatabaseFile) {
  {
    auto store = SqlitePrefStore::open(file_, log_);
    for (int i = 0; i < 300; ++i) store->setInt("coins", i);  // past the background threshold
    store->setString("Vote", "NA");
  }
  EXPECT_FALSE(fs::exists(withSuffix(file_, "-wal")));
  // Another program reads it all from the file alone.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ival FROM prefs WHERE key = 'coins'", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 299);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

struct BadFile {
  const char* name;
  std::function<void(const fs::path&)> make;
  bool keepsBytes;         // the moved-aside file must hold exactly what was there
  bool sideFiles = false;  // a stale -wal and -shm were left beside it
};

std::string garbage() {
  std::string bytes;
  for (int i = 0; i < 8192; ++i) bytes.push_back(static_cast<char>((i * 131 + 7) % 251));
  return bytes;
}

/// A store of our own schema with 500 rows over several 4 KiB pages, then
/// `count` bytes from `offset` overwritten.
void makeDamagedStore(const fs::path& f, std::size_t offset, std::size_t count) {
  rawExec(f,
          "PRAGMA page_size=4096; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
          "type INTEGER NOT NULL, ival INTEGER, fval REAL, sval TEXT);"
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
          "INSERT INTO prefs SELECT 'key' || i, 2, NULL, NULL, printf('%.200c', 'x') FROM n;");
  std::string bytes = readFile(f);
  ASSERT_GT(bytes.size(), offset + count);
  for (std::size_t i = offset; i < offset + count; ++i) bytes[i] = static_cast<char>(0xA5);
  writeFile(f, bytes);
}

std::vector<BadFile> badFiles() {
  return {
      {"garbage bytes", [](const fs::path& f) { writeFile(f, garbage()); }, true},
      {"garbage with a stale wal and shm",
       [](const fs::path& f) {
         writeFile(f, garbage());
         writeFile(withSuffix(f, "-wal"), "stale wal");
         writeFile(withSuffix(f, "-shm"), "stale shm");
       },
       true, true},
      // Page 1 (the schema) is intact, so the file opens and only the
      // integrity check finds the damage: here it fails outright...
      {"damaged table pages", [](const fs::path& f) { makeDamagedStore(f, 4096, 2 * 4096); }, true},
      // ...and here it reports the broken cells as rows.
      {"damaged cell pointers", [](const fs::path& f) { makeDamagedStore(f, 3 * 4096 + 8, 8); }, true},
  };
}

TEST_F(SqlitePrefStoreTest, BadFileIsMovedAsideAndAFreshStoreStarts) {
  for (const BadFile& c : badFiles()) {
    SCOPED_TRACE(c.name);
    prefs_test::ScratchDir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    c.make(file);
    const std::string before = c.keepsBytes ? readFile(file) : std::string{};
    std::ostringstream logText;
    auto log =
        std::make_shared<spdlog::logger>("prefs-test", std::make_shared<spdlog::sinks::ostream_sink_st>(logText));

    auto store = SqlitePrefStore::open(file, log);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->entries().empty());
    ASSERT_TRUE(store->repairedAtOpen());
    EXPECT_FALSE(store->repairedAtOpen()->valuesCarried);
    const fs::path keptAs = store->repairedAtOpen()->keptAs;
    store->setInt("coins", 9);
    EXPECT_EQ(store->failedWrites(), 0u);
    store.reset();
    store = SqlitePrefStore::open(file, log);
    EXPECT_EQ(store->getInt("coins"), 9);
    EXPECT_FALSE(store->repairedAtOpen()) << "the fresh store needed no repair";

    const auto aside = asideFiles(dir.path());
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(std::regex_match(aside[0], std::regex(R"(prefs\.sqlite\.corrupt-\d{8}-\d{6})"))) << aside[0];
    const fs::path asidePath = dir.path() / aside[0];
    EXPECT_EQ(keptAs, asidePath);
    if (c.keepsBytes) {
      EXPECT_EQ(readFile(asidePath), before);
    }
    if (c.sideFiles) {
      // SQLite itself may drop them when the bad file is closed; what
      // matters is that they never stay beside the fresh store.
      EXPECT_NE(readFile(withSuffix(file, "-wal")), "stale wal");
      EXPECT_NE(readFile(withSuffix(file, "-shm")), "stale shm");
    }

    // Exactly one warning, naming both the file and where it went.
    const std::string text = logText.str();
    EXPECT_NE(text.find("[warning]"), std::string::npos) << text;
    EXPECT_NE(text.find(file.string()), std::string::npos) << text;
    EXPECT_NE(text.find(asidePath.string()), std::string::npos) << text;
    EXPECT_EQ(text.find("[warning]"), text.rfind("[warning]")) << text;
  }
}

struct UnusableTable {
  const char* name;
  std::string sql;                   // makes the table and its rows
  std::vector<std::string> carried;  // the fresh store's entries
};

std::vector<UnusableTable> unusableTables() {
  const std::string ours =
      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ival INTEGER, fval REAL, sval TEXT);";
  const std::string rows = "INSERT INTO prefs VALUES('coins', 0, 12, NULL, NULL), ('Vote', 2, NULL, NULL, 'NA');";
  const std::vector<std::string> both = {"Vote=NA", "coins=12"};
  return {
      // The upsert has no unique key to work on.
      {"no primary key", "CREATE TABLE prefs(key TEXT, type INTEGER, ival INTEGER, fval REAL, sval TEXT);" + rows,
       both},
      // INTEGER affinity would turn a text such as "007" into the number 7.
      {"a column of another type",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ival INTEGER, fval REAL, "
       "sval INTEGER);" +
           rows,
       both},
      {"a check on the values",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ival INTEGER CHECK(ival < 1000), "
       "fval REAL, sval TEXT);" +
           rows,
       both},
      {"a unique index on the values", ours + rows + "CREATE UNIQUE INDEX one_each ON prefs(ival);", both},
      // It leaves every other key alone, so only its presence gives it away.
      {"a trigger",
       ours + rows +
           "CREATE TRIGGER reset AFTER UPDATE ON prefs WHEN new.key = 'coins' BEGIN "
           "UPDATE prefs SET ival = 0 WHERE key = 'coins'; END;",
       both},
      {"a view in its place",
       "CREATE TABLE kept(key TEXT, type INTEGER, ival INTEGER, fval REAL, sval TEXT);"
       "INSERT INTO kept VALUES('coins', 0, 12, NULL, NULL), ('Vote', 2, NULL, NULL, 'NA');"
       "CREATE VIEW prefs AS SELECT * FROM kept;",
       both},
      // Nothing here says what the value's type is: nothing can be carried.
      {"other columns",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT); INSERT INTO prefs VALUES('coins', '12');",
       {}},
  };
}

TEST_F(SqlitePrefStoreTest, UnusableTableIsKeptAsideAndItsReadableValuesCarriedOver) {
  for (const UnusableTable& c : unusableTables()) {
    SCOPED_TRACE(c.name);
    prefs_test::ScratchDir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    rawExec(file, c.sql);
    const std::string rowsBefore = rawQuery(file, "SELECT count(*) FROM prefs");
    std::ostringstream logText;
    auto log =
        std::make_shared<spdlog::logger>("prefs-test", std::make_shared<spdlog::sinks::ostream_sink_st>(logText));

    auto store = SqlitePrefStore::open(file, log);
    EXPECT_EQ(listed(*store), c.carried);
    ASSERT_TRUE(store->repairedAtOpen());
    EXPECT_TRUE(store->repairedAtOpen()->valuesCarried);
    EXPECT_EQ(store->repairedAtOpen()->keptAs.parent_path(), dir.path());
    store->setInt("coins", 13);
    EXPECT_EQ(store->failedWrites(), 0u);
    store.reset();
    EXPECT_EQ(SqlitePrefStore::open(file, log)->getInt("coins"), 13) << "the fresh store keeps values";

    const auto aside = asideFiles(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(std::regex_match(aside[0], std::regex(R"(prefs\.sqlite\.unusable-\d{8}-\d{6})"))) << aside[0];
    EXPECT_EQ(rawQuery(dir.path() / aside[0], "SELECT count(*) FROM prefs"), rowsBefore) << "kept as it was";

    const std::string text = logText.str();
    EXPECT_EQ(text.find("[warning]"), text.rfind("[warning]")) << text;
    EXPECT_NE(text.find((dir.path() / aside[0]).string()), std::string::npos) << text;
    EXPECT_NE(text.find("carried its " + std::to_string(c.carried.size()) + " readable values"), std::string::npos)
        << text;
  }
}

// A fresh store is built under a temporary name before it replaces an
// unusable one; a kill in the middle leaves that file, which the next open
// removes. Another store's files in the same folder stay.
TEST_F(SqlitePrefStoreTest, AHalfBuiltFreshStoreLeftByAKillIsRemovedAtTheNextOpen) {
  SqlitePrefStore::open(file_, log_)->setInt("coins", 21);
  const fs::path leftover = dir_.path() / "prefs.sqlite.fresh-Ab12Cd";
  const fs::path others = dir_.path() / "other.sqlite.fresh-Ab12Cd";
  writeFile(leftover, "half a database");
  writeFile(others, "another store's");
  EXPECT_EQ(SqlitePrefStore::open(file_, log_)->getInt("coins"), 21);
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(others));
}

TEST_F(SqlitePrefStoreTest, TwoBadOpensInOneSecondKeepBothFiles) {
  writeFile(file_,
            "first garbage, long enough to be a header................................"
            "..........................................................................");
  SqlitePrefStore::open(file_, log_).reset();
  writeFile(file_,
            "second garbage, long enough to be a header..............................."
            "..........................................................................");
  SqlitePrefStore::open(file_, log_).reset();
  const auto aside = asideFiles(dir_.path());
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents = {readFile(dir_.path() / aside[0]), readFile(dir_.path() / aside[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents[0].rfind("first", 0), 0u);
  EXPECT_EQ(contents[1].rfind("second", 0), 0u);
}

TEST_F(SqlitePrefStoreTest, DirectoryThatCannotBeCreatedFailsClearly) {
  writeFile(dir_.path() / "blocker", "a file where a directory should be");
  const fs::path file = dir_.path() / "blocker" / "zibbly" / "prefs.sqlite";
  try {
    SqlitePrefStore::open(file, log_);
    FAIL() << "open succeeded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find((dir_.path() / "blocker").string()), std::string::npos) << e.what();
  }
  EXPECT_EQ(readFile(dir_.path() / "blocker"), "a file where a directory should be");
}

// A store that another process has locked is in use, not corrupt: moving it
// aside would throw away the player's progress.
TEST_F(SqlitePrefStoreTest, LockedStoreIsNotMovedAside) {
  rawExec(file_,
          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
          "ival INTEGER, fval REAL, sval TEXT); INSERT INTO prefs VALUES('coins', 0, 12, NULL, NULL);");
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE; UPDATE prefs SET ival = 13;", nullptr, nullptr, nullptr), SQLITE_OK);

  try {
    SqlitePrefStore::open(file_, log_);
    ADD_FAILURE() << "opened a store another program holds locked";
  } catch (const PrefStoreError& e) {
    EXPECT_EQ(e.kind(), PrefStoreError::Kind::Unavailable) << e.what();
  }
  EXPECT_TRUE(asideFiles(dir_.path()).empty());

  ASSERT_EQ(sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(holder);
  auto store = SqlitePrefStore::open(file_, log_);
  EXPECT_EQ(store->getInt("coins"), 13);
}

struct UnwritableCase {
  const char* name;
  fs::perms dirMode, fileMode;
  bool killed = false;  // the last game was killed: a -wal holds the latest value
};

// A store the game can read but not write is read into memory as it is: the
// player sees their coins, and nothing on disk is moved, changed or added.
TEST_F(SqlitePrefStoreTest, UnwritableStoreIsReadIntoMemoryAndLeftAlone) {
  using namespace prefs_test;
  const std::vector<UnwritableCase> cases = {
      {"a read-only file", kWritableDir, kReadOnlyFile},
      {"a read-only folder", kReadOnlyDir, kWritableFile},
      {"a read-only file in a read-only folder", kReadOnlyDir, kReadOnlyFile},
      {"a read-only file and folder after a kill", kReadOnlyDir, kReadOnlyFile, true},
  };
  for (const UnwritableCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir scratch;
    const fs::path dir = scratch.path() / "data", file = dir / "prefs.sqlite";
    makeStore(file, 77);
    if (c.killed) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        auto store = SqlitePrefStore::open(file, nullptr);
        store->setInt("coins", 78);
        _exit(0);  // no close: the write is in the -wal only
      }
      ASSERT_EQ(waitpid(pid, nullptr, 0), pid);
      ASSERT_TRUE(fs::exists(withSuffix(file, "-wal")));
    }
    for (const auto& e : fs::directory_iterator(dir)) setMode(e.path(), c.fileMode);
    setMode(dir, c.dirMode);
    setMode(scratch.path(), kReadOnlyDir);
    const auto before = snapshotOf(dir);
    std::ostringstream logText;
    auto log =
        std::make_shared<spdlog::logger>("prefs-test", std::make_shared<spdlog::sinks::ostream_sink_st>(logText));
    {
      Unprivileged as;
      auto store = SqlitePrefStore::open(file, log);
      EXPECT_TRUE(store->readOnly());
      EXPECT_EQ(store->getInt("coins"), c.killed ? 78 : 77);
      EXPECT_EQ(store->getString("Vote"), "NA");
      store->setInt("coins", 5);  // the session goes on with it
      EXPECT_EQ(store->getInt("coins"), 5);
      EXPECT_GT(store->failedWrites(), 0u);
    }
    setMode(dir, kWritableDir);
    EXPECT_EQ(snapshotOf(dir), before) << "nothing on disk changed";
    EXPECT_NE(logText.str().find("cannot be written"), std::string::npos) << logText.str();
  }
}

// A full disk (here a file size limit, which fails the same writes) is no
// reason to move the store aside either.
TEST_F(SqlitePrefStoreTest, FullDiskIsNotMistakenForADamagedStore) {
  makeStore(file_, 77);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = saved;
  tiny.rlim_cur = 512;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  std::unique_ptr<SqlitePrefStore> store;
  try {
    store = SqlitePrefStore::open(file_, log_);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(store->readOnly());
  EXPECT_EQ(store->getInt("coins"), 77);
  EXPECT_TRUE(asideFiles(dir_.path()).empty());
}

// One process writes a store at a time: a second one is turned away with the
// holder's pid, and reading stays open to all.
// The lock is the file's own, so every name of it meets the lock: a
// symlink, a hard link in another folder, another spelling of the path.
TEST_F(SqlitePrefStoreTest, ASecondWriterIsTurnedAwayWhileReadersStillSeeTheValues) {
  auto game = SqlitePrefStore::open(file_, log_);
  game->setInt("coins", 62);
  SqlitePrefStore::OpenOptions now;
  now.lockWait = std::chrono::milliseconds(0);
  const fs::path other = dir_.path() / "other";
  fs::create_directory(other);
  fs::create_symlink(file_, other / "link.sqlite");
  fs::create_hard_link(file_, other / "hard.sqlite");
  for (const fs::path& name : {file_, other / "link.sqlite", other / "hard.sqlite", other / ".." / "prefs.sqlite"}) {
    SCOPED_TRACE(name.string());
    try {
      SqlitePrefStore::open(name, log_, now);
      ADD_FAILURE() << "a second writer got the store";
    } catch (const PrefStoreError& e) {
      EXPECT_EQ(e.kind(), PrefStoreError::Kind::InUse);
      EXPECT_EQ(e.holder(), static_cast<long>(getpid()));
    }
  }
  EXPECT_FALSE(fs::exists(withSuffix(file_, ".lock"))) << "no lock file is written";
  SqlitePrefStore::OpenOptions look;
  look.access = SqlitePrefStore::OpenOptions::Access::ReadOnly;
  EXPECT_EQ(SqlitePrefStore::open(file_, log_, look)->getInt("coins"), 62);
  game.reset();
  EXPECT_EQ(SqlitePrefStore::open(file_, log_, now)->getInt("coins"), 62);
}

// Without repair (the `prefs` command) nothing is moved, created or changed:
// what is not a store is an error that says so.
TEST_F(SqlitePrefStoreTest, WithoutRepairNothingIsMovedOrCreated) {
  using Kind = PrefStoreError::Kind;
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    Kind kind;
  };
  const std::vector<Case> cases = {
      {"a text file", [](const fs::path& f) { writeFile(f, "coins=5\n"); }, Kind::NotAStore},
      {"a directory", [](const fs::path& f) { fs::create_directory(f); }, Kind::NotAStore},
      {"another program's database", [](const fs::path& f) { rawExec(f, "CREATE TABLE scores(n INTEGER);"); },
       Kind::NotAStore},
      {"an unusable table", [](const fs::path& f) { rawExec(f, "CREATE TABLE prefs(key TEXT, value TEXT);"); },
       Kind::Unusable},
      {"nothing at all", [](const fs::path&) {}, Kind::Missing},
  };
  for (const Case& c : cases) {
    for (const auto access :
         {SqlitePrefStore::OpenOptions::Access::ReadOnly, SqlitePrefStore::OpenOptions::Access::ReadWrite}) {
      SCOPED_TRACE(std::string(c.name) +
                   (access == SqlitePrefStore::OpenOptions::Access::ReadOnly ? " read" : " write"));
      prefs_test::ScratchDir dir;
      const fs::path file = dir.path() / "prefs.sqlite";
      c.make(file);
      const auto before = fs::is_directory(file) ? std::map<std::string, std::string>{} : snapshotOf(dir.path());
      SqlitePrefStore::OpenOptions o;
      o.access = access;
      o.repair = false;
      o.create = false;
      try {
        SqlitePrefStore::open(file, log_, o);
        ADD_FAILURE() << "opened";
      } catch (const PrefStoreError& e) {
        EXPECT_EQ(e.kind(), c.kind) << e.what();
      }
      if (!fs::is_directory(file)) {
        EXPECT_EQ(snapshotOf(dir.path()), before);
      }
    }
  }
  // A device is no store either.
  SqlitePrefStore::OpenOptions o;
  o.repair = false;
  try {
    SqlitePrefStore::open("/dev/null", log_, o);
    ADD_FAILURE() << "opened /dev/null";
  } catch (const PrefStoreError& e) {
    EXPECT_EQ(e.kind(), Kind::NotAStore);
    EXPECT_NE(std::string(e.what()).find("a device"), std::string::npos) << e.what();
  }
}

// Rows another version (or a hand edit) left that this one cannot read are
// listed, not a reason to throw the rest of the progress away.
TEST_F(SqlitePrefStoreTest, UnreadableRowsAreListedAndTheRestKept) {
  rawExec(file_,
          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
          "ival INTEGER, fval REAL, sval TEXT);"
          "INSERT INTO prefs VALUES('coins', 0, 12, NULL, NULL), ('huge', 0, 5000000000, NULL, NULL),"
          "('future', 7, 1, NULL, NULL), ('texty', 0, 'abc', NULL, NULL), ('Vote', 2, NULL, NULL, 'NA');");
  auto store = SqlitePrefStore::open(file_, log_);
  EXPECT_EQ(store->getInt("coins"), 12);
  EXPECT_EQ(store->getString("Vote"), "NA");
  EXPECT_FALSE(store->has("huge"));
  std::vector<std::string> listed;
  for (const UnreadablePref& u : store->unreadable()) listed.push_back(u.key + ": " + u.reason);
  EXPECT_EQ(listed, (std::vector<std::string>{"future: has the type code 7, unknown to this version",
                                              "huge: holds 5000000000, beyond 32 bits",
                                              "texty: holds the text \"abc\" where an integer is kept"}));
  EXPECT_TRUE(asideFiles(dir_.path()).empty());
  store->setInt("huge", 1);  // a set through the store itself replaces the row
  EXPECT_EQ(store->unreadable().size(), 2u);
  store.reset();
  EXPECT_EQ(SqlitePrefStore::open(file_, log_)->getInt("huge"), 1);
}

/// Holds the size a file may grow to (RLIMIT_FSIZE; writes past it fail as
/// on a full disk) for a scope, or until lift().
class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved_;
    tiny.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &tiny);
  }
  ~FullDisk() { lift(); }
  void lift() {
    if (lifted_) return;
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
    lifted_ = true;
  }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
  bool lifted_ = false;
};

// Writes the disk refuses (it is full) stay pending: the notice names them
// until they reach the disk, with the next write or at quitting, and a game
// that quits with the disk still full names them, with their values, in the
// log. Nothing is lost that the disk takes back before the game quits.
TEST_F(SqlitePrefStoreTest, WritesTheDiskRefusesArePendingUntilItTakesThem) {
  enum class Then { NextWrite, Quitting, StillFull };
  for (const Then then : {Then::NextWrite, Then::Quitting, Then::StillFull}) {
    SCOPED_TRACE(static_cast<int>(then));
    prefs_test::ScratchDir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    std::ostringstream logText;
    auto log =
        std::make_shared<spdlog::logger>("prefs-test", std::make_shared<spdlog::sinks::ostream_sink_st>(logText));
    {
      auto store = SqlitePrefStore::open(file, log);
      store->setInt("coins", 866);
      store->setInt("bestScore", 895);
      FullDisk full(fs::file_size(withSuffix(file, "-wal")));
      store->setInt("coins", 870);
      store->commit(PrefWrites().setInt("bestScore", 925).setInt("up2", 1));
      EXPECT_TRUE(store->readOnly());
      EXPECT_EQ(store->unsavedKeys(), (std::vector<std::string>{"bestScore", "coins", "up2"}));
      EXPECT_EQ(store->getInt("coins"), 870) << "the game goes on with it";
      EXPECT_EQ(logText.str().find("reach the disk again"), std::string::npos);
      if (then != Then::StillFull) full.lift();
      if (then == Then::NextWrite) {
        store->setInt("msfx", 0);
        EXPECT_FALSE(store->readOnly());
        EXPECT_TRUE(store->unsavedKeys().empty());
        EXPECT_NE(logText.str().find("writes reach the disk again"), std::string::npos) << logText.str();
      }
      if (then == Then::StillFull) {
        store->save();
        const std::string said = "not saved, and lost when the game quits: bestScore=925, coins=870, up2=1";
        store.reset();  // quits with the disk full
        const std::string text = logText.str();
        EXPECT_NE(text.find(said), std::string::npos) << text;
        EXPECT_EQ(text.find(said), text.rfind(said)) << "said once: " << text;
      }
    }
    auto again = SqlitePrefStore::open(file, log);
    const bool kept = then != Then::StillFull;
    EXPECT_EQ(again->getInt("coins"), kept ? 870 : 866);
    EXPECT_EQ(again->getInt("bestScore"), kept ? 925 : 895);
    EXPECT_EQ(again->getInt("up2"), kept ? 1 : 0);
  }
}

// Nothing the store writes goes through a link it did not make: a planted
// lock file link, side files of SQLite's linked elsewhere, a store name that
// is a link to nothing. The files they point at stay as they were.
TEST_F(SqlitePrefStoreTest, PlantedLinksAreNeverWrittenThrough) {
  for (const char* planted : {".lock", "-wal", "-shm", "-journal", ""}) {
    SCOPED_TRACE(std::string("prefs.sqlite") + planted);
    prefs_test::ScratchDir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    const fs::path victim = dir.path() / "victim.txt";
    if (*planted) {
      makeStore(file, 5);
      writeFile(victim, "precious");
      fs::create_symlink(victim, withSuffix(file, planted));
    } else {
      fs::create_symlink(victim, file);  // to nothing yet: never created through it
    }
    try {
      auto store = SqlitePrefStore::open(file, log_);
      store->setInt("coins", 6);
    } catch (const PrefStoreError& e) {
      EXPECT_EQ(e.kind(), PrefStoreError::Kind::Unavailable) << e.what();
    }
    EXPECT_EQ(*planted ? readFile(victim) : std::string(fs::exists(victim) ? "created" : ""),
              *planted ? "precious" : "");
    EXPECT_TRUE(fs::is_symlink(*planted ? withSuffix(file, planted) : file)) << "the link itself is left alone";
  }
}

// Nobody calls checkpoint() here, and the writes never pause: the WAL must
// still stay bounded, and no write may fail while it is being restarted.
TEST_F(SqlitePrefStoreTest, WalStaysBoundedWithoutCheckpointCalls) {
  auto store = SqlitePrefStore::open(file_, log_);
  constexpr int kWrites = 20000;  // about 80 MiB of WAL if nothing copied it back
  for (int i = 0; i < kWrites; ++i) store->setInt("coins", i);
  EXPECT_EQ(store->failedWrites(), 0u);
  EXPECT_LT(fs::file_size(withSuffix(file_, "-wal")), 20u * 1024 * 1024);
  store.reset();
  EXPECT_EQ(SqlitePrefStore::open(file_, log_)->getInt("coins"), kWrites - 1);
}

}  // namespace
}  // namespace zibbly
