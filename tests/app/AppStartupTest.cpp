// Where a run keeps its store and reminders, and the prefs tool on a store it
// can read but not write.
#include <gtest/gtest.h>

#include <sstream>

#include "app/AppStartup.hpp"
#include "platform/native/SqlitePrefStore.hpp"
#include "platform/prefs/PrefsScratchDir.hpp"
#include "platform/prefs/Unprivileged.hpp"

namespace zibbly {
namespace {

// Plans the storage for each row and compares the store's path, where reminders go, and how often
// the player's folder was asked for. Reminders stay in memory for a headless run without a data
// folder, and for a ":memory:" store.
TEST(AppStartupTest, HeadlessRunsWithoutADataFolderStayInMemory) {
  struct Case {
    const char* name;
    bool headless;
    std::string dataDir, prefs;
    std::optional<std::string> storeFile;
    bool remindersInMemory;
  };
  const std::vector<Case> cases = {
      {"a windowed game", false, "", "", "/home/p/.local/share/zibbly/prefs.sqlite", false},
      {"a headless bot", true, "", "", std::nullopt, true},
      {"headless with a data folder", true, "/tmp/d", "", "/home/p/.local/share/zibbly/prefs.sqlite", false},
      {"headless with a store only", true, "", "/tmp/p.sqlite", "/tmp/p.sqlite", true},
      {"memory, windowed", false, "", ":memory:", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppOptions o;
    o.dataDir = c.dataDir;
    o.prefsPath = c.prefs;
    // Stands for the player's own data folder, which finding creates: asked
    // for once at most.
    int asked = 0;
    // The finder gives the same home path in every row, which is why the row with "/tmp/d" still
    // expects the store under that path.
    const StoragePlan plan = planStorage(o, c.headless, [&] {
      ++asked;
      return std::filesystem::path("/home/p/.local/share/zibbly");
    });
    EXPECT_EQ(plan.storeFile ? std::optional<std::string>(plan.storeFile->string()) : std::nullopt, c.storeFile);
    EXPECT_EQ(plan.remindersInMemory, c.remindersInMemory);
    // The whole condition before '?' picks 1 or 0. The folder is needed for reminders on disk, or
    // for a store whose path was not given; "headless with a store only" needs neither and expects
    // 0.
    EXPECT_EQ(asked, !c.remindersInMemory || (c.storeFile.has_value() && c.prefs.empty()) ? 1 : 0);
  }
}

TEST(AppStartupTest, PrefsToolReadsButNeverWritesAReadOnlyStore) {
  using namespace prefs_test;
  ScratchDir dir;
  const auto file = dir.path() / "prefs.sqlite";
  SqlitePrefStore::open(file, nullptr)->setInt("coins", 300);
  // The store must be filled before this. The folder is locked as well as the files, since SQLite
  // puts its journal beside the database.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) setMode(e.path(), kReadOnlyFile);
  setMode(dir.path(), kReadOnlyDir);
  Unprivileged as;
  AppOptions o;
  std::ostringstream out, err;
  o.commandArgs = {"get", "coins"};
  EXPECT_EQ(runPrefsTool(o, file, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), "300\n");
  for (auto args : {std::vector<std::string>{"set", "coins", "5"}, {"delete", "coins"}, {"reset"}}) {
    o.commandArgs = args;
    // Emptied each time, so that every command has to produce its own message.
    err.str("");
    EXPECT_EQ(runPrefsTool(o, file, out, err), 1) << args[0];
    EXPECT_NE(err.str().find("cannot be written; nothing was changed"), std::string::npos) << err.str();
  }
  // Still 300 after the set, delete and reset attempts, read from the store itself and not from
  // the tool's output.
  EXPECT_EQ(SqlitePrefStore::open(file, nullptr)->getInt("coins"), 300);
}

}  // namespace
}  // namespace zibbly
