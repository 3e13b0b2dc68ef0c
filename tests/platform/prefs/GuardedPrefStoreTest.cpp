// The game's key guard in front of a real store file: values the game cannot
// use are kept in the file whatever the game writes over them.

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "PrefsScratchDir.hpp"
#include "platform/native/SqlitePrefStore.hpp"
#include "platform/prefs/GuardedPrefStore.hpp"

namespace zibbly {
namespace {

/// One row of the file as "type|ival|fval|sval", read by a plain connection.
std::string rowOf(const std::filesystem::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT type, ival, fval, sval FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
  sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  std::string out = "missing";
  if (sqlite3_step(stmt) == SQLITE_ROW) {
    out.clear();
    for (int c = 0; c < 4; ++c) {
      const auto* t = sqlite3_column_text(stmt, c);
      out += (c ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "NULL");
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return out;
}

/// A store file holding these rows, as "(key, type, ival, fval, sval), ...".
void makeStore(const std::filesystem::path& file, const std::string& rows) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  const std::string sql =
      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ival INTEGER, fval REAL, sval TEXT);"
      "INSERT INTO prefs VALUES" +
      rows + ";";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

TEST(GuardedPrefStoreTest, AValueTheGameCannotUseIsLoggedOnceAndNeverOverwritten) {
  prefs_test::ScratchDir dir;
  const auto file = dir.path() / "prefs.sqlite";
  ASSERT_NO_FATAL_FAILURE(
      makeStore(file,
                "('coins', 2, NULL, NULL, '5000'), ('bestScore', 1, NULL, 88.5, NULL),"
                "('up2', 0, 5000000000, NULL, NULL), ('msfx', 0, 1, NULL, NULL), ('extra', 2, NULL, NULL, 'x')"));
  const KnownPrefKeys keys = {{"coins", PrefType::Int, {}},
                              {"bestScore", PrefType::Int, {}},
                              {"up2", PrefType::Int, {}},
                              {"msfx", PrefType::Int, {}}};
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
  spdlog::logger log("guard-test", sink);
  log.set_pattern("%l %v");
  {
    GuardedPrefStore store(SqlitePrefStore::open(file, nullptr), keys, log);
    EXPECT_EQ(store.keptKeys(), (std::set<std::string>{"bestScore", "coins", "up2"}));
    const auto lines = sink->last_formatted();
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string key : {"\"coins\" holds the text \"5000\" where the game keeps an integer",
                                  "\"bestScore\" holds the real number 88.5 where the game keeps an integer",
                                  "\"up2\" holds 5000000000, beyond 32 bits"}) {
      bool found = false;
      for (const auto& l : lines) found = found || (l.rfind("warning", 0) == 0 && l.find(key) != std::string::npos);
      EXPECT_TRUE(found) << key;
    }

    // A pickup counts up from the default, for this session only.
    EXPECT_FALSE(store.has("coins"));
    store.setInt("coins", store.getInt("coins") + 1);
    EXPECT_EQ(store.getInt("coins"), 1);
    store.setInt("bestScore", 3);
    store.remove("up2");
    EXPECT_FALSE(store.has("up2"));
    // Everything else goes through.
    store.setInt("msfx", 0);
    store.setString("extra", "y");
    std::vector<std::string> listed;
    for (const PrefEntry& e : store.entries()) listed.push_back(e.key + "=" + e.text());
    EXPECT_EQ(listed, (std::vector<std::string>{"bestScore=3", "coins=1", "extra=y", "msfx=0"}));
  }
  EXPECT_EQ(rowOf(file, "coins"), "2|NULL|NULL|5000");
  EXPECT_EQ(rowOf(file, "bestScore"), "1|NULL|88.5|NULL");
  EXPECT_EQ(rowOf(file, "up2"), "0|5000000000|NULL|NULL");
  EXPECT_EQ(rowOf(file, "msfx"), "0|0|NULL|NULL");
  EXPECT_EQ(rowOf(file, "extra"), "2|NULL|NULL|y");
}

// Removing every key clears what passes through, in the file too, and the
// session's values of the kept keys; the kept values stay in the file.
TEST(GuardedPrefStoreTest, RemovingEveryKeyLeavesTheKeptValuesInTheFile) {
  prefs_test::ScratchDir dir;
  const auto file = dir.path() / "prefs.sqlite";
  ASSERT_NO_FATAL_FAILURE(makeStore(file, "('coins', 2, NULL, NULL, '5000'), ('msfx', 0, 1, NULL, NULL)"));
  const KnownPrefKeys keys = {{"coins", PrefType::Int, {}}, {"msfx", PrefType::Int, {}}};
  spdlog::logger log("guard-test-reset");
  {
    GuardedPrefStore store(SqlitePrefStore::open(file, nullptr), keys, log);
    ASSERT_EQ(store.keptKeys(), (std::set<std::string>{"coins"}));
    store.setInt("coins", 3);
    store.removeAll();
    EXPECT_FALSE(store.has("coins"));
    EXPECT_FALSE(store.has("msfx"));
    EXPECT_TRUE(store.entries().empty());
  }
  EXPECT_EQ(rowOf(file, "coins"), "2|NULL|NULL|5000");
  EXPECT_EQ(rowOf(file, "msfx"), "missing");
}

}  // namespace
}  // namespace zibbly
