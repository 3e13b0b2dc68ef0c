// The game's key guard in front of a real store file: values the game cannot
// use are moved out of its way as they are, never written over.

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "PrefsScratchDir.hpp"
#include "Unprivileged.hpp"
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

std::vector<std::string> listed(const PrefStore& store) {
  std::vector<std::string> out;
  for (const PrefEntry& e : store.entries()) out.push_back(e.key + "=" + e.text());
  return out;
}

// A known key holding what the game cannot use is moved, as it is, to a key
// of its own; the key starts afresh and what the game earns under it lasts.
TEST(GuardedPrefStoreTest, AValueTheGameCannotUseIsMovedAsideAndWhatIsEarnedAfterItIsKept) {
  prefs_test::ScratchDir dir;
  const auto file = dir.path() / "prefs.sqlite";
  ASSERT_NO_FATAL_FAILURE(makeStore(
      file,
      "('coins', 2, NULL, NULL, '5000'), ('bestScore', 1, NULL, 88.5, NULL), ('up2', 0, 5000000000, NULL, NULL),"
      "('zb.aside.up2', 0, 7, NULL, NULL), ('msfx', 0, 1, NULL, NULL), ('extra', 2, NULL, NULL, 'x'),"
      "('future', 9, 1, NULL, NULL)"));
  const KnownPrefKeys keys = {{"coins", PrefType::Int, {}},
                              {"bestScore", PrefType::Int, {}},
                              {"up2", PrefType::Int, {}},
                              {"msfx", PrefType::Int, {}}};
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
  spdlog::logger log("guard-test", sink);
  log.set_pattern("%l %v");
  {
    GuardedPrefStore store(SqlitePrefStore::open(file, nullptr), keys, log);
    std::vector<std::string> aside;
    for (const SetAsidePref& a : store.setAside()) aside.push_back(a.key + " -> " + a.keptAs + ": " + a.reason);
    EXPECT_EQ(aside, (std::vector<std::string>{
                         "up2 -> zb.aside.up2-2: holds 5000000000, beyond 32 bits",
                         "bestScore -> zb.aside.bestScore: holds the real number 88.5 where the game keeps an integer",
                         "coins -> zb.aside.coins: holds the text \"5000\" where the game keeps an integer"}));
    EXPECT_TRUE(store.keptKeys().empty());
    const auto lines = sink->last_formatted();
    ASSERT_EQ(lines.size(), 4u) << "one warning each, and one for the row of no known key";
    EXPECT_NE(lines[3].find("\"future\" has the type code 9"), std::string::npos) << lines[3];

    // A pickup counts up from the default, and lasts.
    EXPECT_FALSE(store.has("coins"));
    store.setInt("coins", store.getInt("coins") + 1);
    store.setInt("bestScore", 3);
    store.setInt("msfx", 0);
    EXPECT_EQ(listed(store),
              (std::vector<std::string>{"bestScore=3", "coins=1", "extra=x", "msfx=0", "zb.aside.bestScore=88.5",
                                        "zb.aside.coins=5000", "zb.aside.up2=7"}));
  }
  EXPECT_EQ(rowOf(file, "coins"), "0|1|NULL|NULL");
  EXPECT_EQ(rowOf(file, "zb.aside.coins"), "2|NULL|NULL|5000");
  EXPECT_EQ(rowOf(file, "zb.aside.bestScore"), "1|NULL|88.5|NULL");
  EXPECT_EQ(rowOf(file, "zb.aside.up2-2"), "0|5000000000|NULL|NULL");
  EXPECT_EQ(rowOf(file, "up2"), "missing");
  EXPECT_EQ(rowOf(file, "future"), "9|1|NULL|NULL");

  // The next launch finds nothing to move: the coins earned are there.
  spdlog::logger quiet("guard-test-again");
  GuardedPrefStore again(SqlitePrefStore::open(file, nullptr), keys, quiet);
  EXPECT_TRUE(again.setAside().empty());
  EXPECT_EQ(again.getInt("coins"), 1);
}

// A store that cannot be written cannot move anything: the value stays where
// it is, the key lives in memory for the session, and nothing is written.
TEST(GuardedPrefStoreTest, AStoreThatCannotBeWrittenKeepsTheValueWhereItIs) {
  using namespace prefs_test;
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "data");
  const auto file = dir.path() / "data" / "prefs.sqlite";
  ASSERT_NO_FATAL_FAILURE(makeStore(file, "('coins', 2, NULL, NULL, '5000'), ('msfx', 0, 1, NULL, NULL)"));
  setMode(file, kReadOnlyFile);
  setMode(dir.path() / "data", kWritableDir);
  setMode(dir.path(), kReadOnlyDir);
  const KnownPrefKeys keys = {{"coins", PrefType::Int, {}}, {"msfx", PrefType::Int, {}}};
  spdlog::logger log("guard-test-readonly");
  {
    Unprivileged as;
    GuardedPrefStore store(SqlitePrefStore::open(file, nullptr), keys, log);
    EXPECT_TRUE(store.readOnly());
    EXPECT_EQ(store.keptKeys(), (std::set<std::string>{"coins"}));
    EXPECT_TRUE(store.setAside().empty());
    store.setInt("coins", 3);
    EXPECT_EQ(store.getInt("coins"), 3);
    store.removeAll();
    EXPECT_TRUE(store.entries().empty());
  }
  EXPECT_EQ(rowOf(file, "coins"), "2|NULL|NULL|5000");
  EXPECT_EQ(rowOf(file, "msfx"), "0|1|NULL|NULL");
}

}  // namespace
}  // namespace zibbly
