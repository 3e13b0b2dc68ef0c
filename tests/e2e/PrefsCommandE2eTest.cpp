// `zibbly prefs ...` on the real store file, between two launches of the game.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <map>

#include "e2e/E2eHarness.hpp"

namespace zibbly::e2e {
namespace {

// Each command is a process of its own, and all of them share the one store in this run's folder,
// so the steps build on each other: a key set early is still there for the later get, list and
// delete.
TEST(E2ePrefs, EditsTheStoreTheGameUsesAndRejectsBadInputWithStatusTwo) {
  GameRun g;
  ASSERT_EQ(g.prefs("set coins 4200"), 0) << g.err();
  ASSERT_EQ(g.prefs("set Vote Brindak"), 0) << g.err();
  ASSERT_EQ(g.prefs("get coins"), 0);
  EXPECT_EQ(g.out(), "4200\n");
  // The game sees it (the store file is the one in the data dir).
  ASSERT_EQ(g.run("--headless --frames 2 --report"), 0) << g.err();
  // A missing key reads as -1e300, so this fails as well when the report has no coins at all.
  EXPECT_EQ(g.number("prefs.coins"), 4200) << g.out();
  ASSERT_EQ(g.prefs("list"), 0);
  EXPECT_NE(g.out().find("coins=4200\n"), std::string::npos) << g.out();
  EXPECT_NE(g.out().find("Vote=Brindak\n"), std::string::npos);
  // Each entry must end with status 2: values that are not numbers, 99999999999 (more than 32 bits
  // hold), a name Vote does not take, unknown keys, an unknown verb and a verb without its
  // arguments.
  struct Bad {
    const char* args;
  } bad[] = {{"set coins lots"}, {"set coins 99999999999"}, {"set Vote Nobody"}, {"set coinz 5"},
             {"get nothing"},    {"delete nothing"},        {"frobnicate"},      {"set"}};
  for (const Bad& b : bad) EXPECT_EQ(g.prefs(b.args), 2) << b.args << ": " << g.err();
  // Run again because err() holds only the last command's text, which after the loop is that of
  // the bare `set`.
  ASSERT_EQ(g.prefs("set coinz 5"), 2);
  EXPECT_NE(g.err().find("known keys: Vote, again, againnn, audio, bestScore,"), std::string::npos) << g.err();
  ASSERT_EQ(g.prefs("set coinz 5 --force"), 0) << g.err();
  ASSERT_EQ(g.prefs("get coinz"), 0);
  EXPECT_EQ(g.out(), "5\n");
  // The game's own keys are known too, as whole numbers.
  ASSERT_EQ(g.prefs("set zb.tiltSensitivity 4"), 0) << g.err();
  ASSERT_EQ(g.prefs("set zb.tiltLevel -120"), 0) << g.err();
  EXPECT_EQ(g.prefs("set zb.tiltLevel flat"), 2);
  ASSERT_EQ(g.prefs("delete coins"), 0);
  EXPECT_EQ(g.prefs("get coins"), 2);
  // Vote, coinz and the two zb keys are still stored here, so the empty list shows that reset
  // clears forced keys too.
  ASSERT_EQ(g.prefs("reset"), 0);
  ASSERT_EQ(g.prefs("list"), 0);
  EXPECT_EQ(g.out(), "");
}

TEST(E2ePrefs, ACorruptStoreIsMovedAsideAndTheGameStillStarts) {
  GameRun g;
  { std::ofstream(g.prefsFile()) << "this is not a database, just garbage bytes\n"; }
  ASSERT_EQ(g.run("--headless --frames 2 --report"), 0) << g.err();
  bool movedAside = false;
  // Only the start of the name is checked; whatever follows the prefix is left open.
  for (auto& f : std::filesystem::directory_iterator(g.dir()))
    if (f.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0) movedAside = true;
  EXPECT_TRUE(movedAside);
  EXPECT_EQ(g.prefs("list"), 0);
}

/// Every name below a folder with its size, to show that nothing changed.
std::map<std::string, std::uintmax_t> contentsOf(const std::filesystem::path& dir) {
  std::map<std::string, std::uintmax_t> out;
  // Iterating a missing folder would throw, so it counts as empty.
  if (!std::filesystem::exists(dir)) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    out[e.path().lexically_relative(dir).string()] = e.is_regular_file() ? e.file_size() : 0;
  return out;
}

TEST(E2ePrefs, NeverMovesAsideOrCreatesAFileItWasNotAskedFor) {
  GameRun g;
  // A folder of its own, because each run writes out.txt and err.txt into g.dir() and would upset
  // the before and after comparison.
  const auto folder = g.dir() / "stores";
  const std::string store = (folder / "prefs.sqlite").string();
  // One read and one change: the other verbs open the store the same two ways.
  const std::vector<std::string> verbs = {"list", "set coins 5"};
  struct NotAStore {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
  };
  const std::vector<NotAStore> cases = {
      {"a text file", [](const std::filesystem::path& p) { std::ofstream(p) << "coins=5\n"; }},
      {"a directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
      {"another program's database",
       [](const std::filesystem::path& p) {
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         // Creating a table makes SQLite write the file, which leaves a valid database with a
         // foreign table rather than an empty file.
         sqlite3_exec(db, "CREATE TABLE scores(n INTEGER)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
  };
  for (const NotAStore& c : cases) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    c.make(store);
    // Taken once per case, so `set` is also held to the state before `list` ran.
    const auto before = contentsOf(folder);
    for (const std::string& verb : verbs) {
      SCOPED_TRACE(std::string(c.name) + ": " + verb);
      EXPECT_EQ(g.prefs(verb + " --prefs '" + store + "'"), 1);
      EXPECT_NE(g.err().find("not a preference store"), std::string::npos) << g.err();
      EXPECT_EQ(contentsOf(folder), before);
    }
  }
  EXPECT_EQ(g.prefs("list --prefs /dev/null"), 1);
  EXPECT_NE(g.err().find("/dev/null is a device, not a preference store"), std::string::npos) << g.err();

  // Nothing there: only `set` makes a store.
  std::filesystem::remove_all(folder);
  // Without a store, list and reset succeed with nothing to do, while get and delete end with 2
  // because the key is not there.
  EXPECT_EQ(g.prefs("list --prefs '" + store + "'"), 0);
  EXPECT_EQ(g.out(), "");
  EXPECT_EQ(g.prefs("get coins --prefs '" + store + "'"), 2);
  EXPECT_EQ(g.prefs("delete coins --prefs '" + store + "'"), 2);
  EXPECT_EQ(g.prefs("reset --prefs '" + store + "'"), 0);
  // The folder is checked, not just the file: even an empty parent directory would count as
  // something made.
  EXPECT_FALSE(std::filesystem::exists(folder));
  // The parent folder is gone as well, so set has to create both.
  EXPECT_EQ(g.prefs("set coins 5 --prefs '" + store + "'"), 0) << g.err();
  EXPECT_TRUE(std::filesystem::exists(store));
}

}  // namespace
}  // namespace zibbly::e2e
