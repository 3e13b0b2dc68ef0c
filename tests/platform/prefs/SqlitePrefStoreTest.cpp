// What only the SQLite store does: survive a process that dies without
// cleaning up, recover from a bad file, refuse clearly when there is no way
// to have a store, and keep its WAL bounded without help.

#include <gtest/gtest.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/ostream_sink.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "PrefsScratchDir.hpp"
#include "platform/prefs/SqlitePrefStore.hpp"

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

/// Names in the directory that look like a moved-aside store.
std::vector<std::string> asideFiles(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.find(".corrupt-") != std::string::npos) names.push_back(name);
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
      {"table without our columns",
       [](const fs::path& f) { rawExec(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT);"); }, false},
      // The columns match but the upsert has no unique key to work on.
      {"table without a primary key",
       [](const fs::path& f) {
         rawExec(f, "CREATE TABLE prefs(key TEXT, type INTEGER, ival INTEGER, fval REAL, sval TEXT);");
       },
       false},
      // Page 1 (the schema) is intact, so the file opens and only the
      // integrity check finds the damage: here it fails outright...
      {"damaged table pages", [](const fs::path& f) { makeDamagedStore(f, 4096, 2 * 4096); }, true},
      // ...and here it reports the broken cells as rows.
      {"damaged cell pointers", [](const fs::path& f) { makeDamagedStore(f, 3 * 4096 + 8, 8); }, true},
      {"a directory in its place",
       [](const fs::path& f) {
         fs::create_directory(f);
         writeFile(f / "inside", "kept");
       },
       false},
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
    store->setInt("coins", 9);
    EXPECT_EQ(store->failedWrites(), 0u);
    store.reset();
    store = SqlitePrefStore::open(file, log);
    EXPECT_EQ(store->getInt("coins"), 9);

    const auto aside = asideFiles(dir.path());
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(std::regex_match(aside[0], std::regex(R"(prefs\.sqlite\.corrupt-\d{8}-\d{6})"))) << aside[0];
    const fs::path asidePath = dir.path() / aside[0];
    if (c.keepsBytes) {
      EXPECT_EQ(readFile(asidePath), before);
    }
    if (c.sideFiles) {
      // SQLite itself may drop them when the bad file is closed; what
      // matters is that they never stay beside the fresh store.
      EXPECT_NE(readFile(withSuffix(file, "-wal")), "stale wal");
      EXPECT_NE(readFile(withSuffix(file, "-shm")), "stale shm");
    }
    if (fs::is_directory(asidePath)) {
      EXPECT_EQ(readFile(asidePath / "inside"), "kept");
    }

    // Exactly one warning, naming both the file and where it went.
    const std::string text = logText.str();
    EXPECT_NE(text.find("[warning]"), std::string::npos) << text;
    EXPECT_NE(text.find(file.string()), std::string::npos) << text;
    EXPECT_NE(text.find(asidePath.string()), std::string::npos) << text;
    EXPECT_EQ(text.find("[warning]"), text.rfind("[warning]")) << text;
  }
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

  EXPECT_THROW(SqlitePrefStore::open(file_, log_), std::runtime_error);
  EXPECT_TRUE(asideFiles(dir_.path()).empty());

  ASSERT_EQ(sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(holder);
  auto store = SqlitePrefStore::open(file_, log_);
  EXPECT_EQ(store->getInt("coins"), 13);
}

// Rows another version (or a hand edit) left that this one cannot read are
// skipped, not a reason to throw the rest of the progress away.
TEST_F(SqlitePrefStoreTest, UnreadableRowsAreSkippedAndTheRestKept) {
  rawExec(file_,
          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
          "ival INTEGER, fval REAL, sval TEXT);"
          "INSERT INTO prefs VALUES('coins', 0, 12, NULL, NULL), ('huge', 0, 5000000000, NULL, NULL),"
          "('future', 7, 1, NULL, NULL), ('Vote', 2, NULL, NULL, 'NA');");
  auto store = SqlitePrefStore::open(file_, log_);
  EXPECT_EQ(store->getInt("coins"), 12);
  EXPECT_EQ(store->getString("Vote"), "NA");
  EXPECT_FALSE(store->has("huge"));
  EXPECT_FALSE(store->has("future"));
  EXPECT_TRUE(asideFiles(dir_.path()).empty());
  store->setInt("huge", 1);  // a set replaces the unreadable row
  store.reset();
  EXPECT_EQ(SqlitePrefStore::open(file_, log_)->getInt("huge"), 1);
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
