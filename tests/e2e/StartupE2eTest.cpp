// Starts that fail say so with their exit status, a headless run keeps off
// the player's data, due reminders come as one notification after the first
// frame of a windowed game (none headless), and log lines carry no raw
// control characters from the files they quote.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <regex>

#include "e2e/ProcessKit.hpp"
#include "platform/notify/NotificationService.hpp"
#include "platform/notify/ReminderFile.hpp"
#include "platform/prefs/PrefsScratchDir.hpp"

namespace zibbly::e2e {
namespace {

namespace fs = std::filesystem;

// Folders are listed as well as files, so an empty folder left behind counts too. `dir` must
// exist, or the iterator throws.
std::vector<std::string> filesBelow(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) out.push_back(e.path().lexically_relative(dir).string());
  return out;
}

TEST(E2eStartup, AWindowedStartWithoutADisplayExitsOne) {
  prefs_test::ScratchDir dir;
  // nullopt takes each variable out of the child's environment, so the result does not depend on
  // the desktop the tests run on. The data folder is named but not created, which lets the last
  // check show that the game never made it.
  const Finished r = runGame({"--frames", "600", "--data-dir", (dir.path() / "data").string()}, dir.path(),
                             {{"DISPLAY", std::nullopt},
                              {"WAYLAND_DISPLAY", std::nullopt},
                              {"SDL_VIDEODRIVER", std::nullopt},
                              {"XDG_RUNTIME_DIR", std::nullopt}});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot open a window: there is no display to open a window on"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.path() / "data")) << "it stops before touching the store";
}

TEST(E2eStartup, AScreenshotThatCannotBeWrittenFailsTheRunNamingTheFile) {
  prefs_test::ScratchDir dir;
  // The parent folder is missing, so the write fails whatever rights the test runs with.
  const std::string nowhere = (dir.path() / "no-such-folder" / "shot.png").string();
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before the game reads it.
  std::ofstream(dir.path() / "shot.txt") << "frames 2\nshot " << nowhere << "\nframes 2\nquit\n";
  // The same failure by both routes, the command-line option and a script's shot command; both
  // must end with status 1 and name the file.
  for (const auto& args :
       {std::vector<std::string>{"--headless", "--prefs", ":memory:", "--frames", "3", "--screenshot", nowhere},
        {"--headless", "--prefs", ":memory:", "--script", (dir.path() / "shot.txt").string()}}) {
    // Index 4 differs between the two lists: it is "3" for the option and the script's path for
    // the other.
    SCOPED_TRACE(args[4]);
    const Finished r = runGame(args, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("could not write the screenshot " + nowhere), std::string::npos) << r.err;
  }
}

TEST(E2eStartup, AHeadlessRunWithoutADataFolderTouchesNoFile) {
  prefs_test::ScratchDir dir;
  const fs::path home = dir.path() / "home";
  fs::create_directories(home);
  // With XDG_DATA_HOME removed, the usual place for user data lies below HOME, so any save would
  // land in the watched folder. The captured output goes to dir.path(), outside it, and does not
  // disturb the check.
  const Finished r = runGame({"--headless", "--frames", "30", "--report"}, dir.path(),
                             {{"HOME", home.string()}, {"XDG_DATA_HOME", std::nullopt}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"coins\":0"), std::string::npos) << "it ran with a store: " << r.out;
  EXPECT_EQ(filesBelow(home), std::vector<std::string>{}) << "no save, no reminder, no folder";
}

/// A data folder whose reminders file holds `count` reminders that came due
/// an hour ago, and a stand-in notify-send that counts its calls.
struct DueReminders {
  // Must stay the first member: data, calls and bin are built from its path in declaration order,
  // and the folder has to outlive them.
  prefs_test::ScratchDir dir;
  fs::path data = dir.path() / "data", calls = dir.path() / "calls.txt", bin = dir.path() / "bin";
  explicit DueReminders(int count) {
    ReminderFile book;
    book.channels.push_back({"channel_id", "Playereminder", "", 4});
    // Cut to whole seconds, the precision of the reminder's time, and set an hour back so that
    // every reminder is due at launch.
    const auto due = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) - std::chrono::hours(1);
    // The numbered text tells the reminders apart: with 2000 of them the last reads "come back
    // 1999", which the test looks for.
    for (int i = 0; i < count; ++i)
      book.pending.push_back(
          {"Zibbly! Enemies arrived", "come back " + std::to_string(i), "icon_0", "channel_id", due});
    ReminderFile::writeAtomically(NotificationService::fileIn(data), book.serialise());
    fs::create_directories(bin);
    // Appends one line per call with all arguments joined by spaces, so counting newlines counts
    // notifications. The file must be closed and made executable before the game tries to start
    // it.
    std::ofstream(bin / "notify-send") << "#!/bin/sh\necho \"$*\" >> '" << calls.string() << "'\n";
    fs::permissions(bin / "notify-send", fs::perms::owner_all);
  }
  Finished run(std::vector<std::string> args) {
    args.insert(args.end(), {"--frames", "3", "--report", "--data-dir", data.string()});
    return runGame(args, dir.path(), {{"PATH", bin.string() + ":/usr/bin:/bin"}, {"SDL_VIDEODRIVER", "dummy"}});
  }
  std::size_t pending() {
    // Reads the file afresh on each call, so the count is what the latest run left behind.
    ReminderFile book;
    ReminderFile::read(NotificationService::fileIn(data), book);
    return book.pending.size();
  }
};

TEST(E2eStartup, DueRemindersComeAsOneNotificationAfterTheFirstFrameAndNoneHeadless) {
  DueReminders r(2000);
  // The headless run has to come first: it must leave the reminders in place, and the windowed run
  // then uses them up.
  const Finished headless = r.run({"--headless"});
  ASSERT_EQ(headless.status, 0) << headless.err;
  EXPECT_NE(headless.out.find("\"shownAtLaunch\":0"), std::string::npos) << headless.out;
  EXPECT_EQ(r.pending(), 2000u + 1) << "kept for the player's next game, and this quit's own reminder added";

  // A windowed game (on SDL's dummy driver, asked for by name).
  const Finished windowed = r.run({});
  ASSERT_EQ(windowed.status, 0) << windowed.err;
  // The file held 2001, but the one added by the headless quit is not due yet, so 2000 are shown.
  EXPECT_NE(windowed.out.find("\"shownAtLaunch\":2000"), std::string::npos) << windowed.out;
  // The notifier may still be at work after the game has exited, hence the polling. The shell
  // creates the file before it writes the line, so the pause below also gives that line time to
  // arrive.
  EXPECT_TRUE(eventually([&] { return fs::exists(r.calls); }, std::chrono::seconds(10)));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a second call would have come by now
  const std::string calls = GameRun::slurp(r.calls);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 1) << calls;
  // Title, text of the last reminder, and the number summed up.
  EXPECT_NE(calls.find("Zibbly! Enemies arrived come back 1999 (2000 reminders)"), std::string::npos) << calls;
  // 2001 before, less the 2000 shown, plus the one this quit adds.
  EXPECT_EQ(r.pending(), 2u) << "the summed-up ones are gone; the two quits' own are there";
}

TEST(E2eStartup, LogLinesEscapeControlCharactersReadFromTheStore) {
  prefs_test::ScratchDir dir;
  const fs::path data = dir.path() / "data";
  fs::create_directories(data);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((data / "prefs.sqlite").c_str(), &db), SQLITE_OK);
  // Two rows that cannot be read as valid preferences: a key containing escape (27) and bell (7)
  // characters with type code 9, and coins with type code 2 but text as its value. Each reaches
  // the log by a different message, one quoting the key and the other the value.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ival INTEGER, "
                         "fval REAL, sval TEXT);"
                         "INSERT INTO prefs VALUES(char(27) || '[2J' || char(27) || ']0;owned' || char(7), 9, 1, NULL, "
                         "NULL), ('coins', 2, NULL, NULL, char(27) || '[31m');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Closed before the launch, so the game opens the file without a second connection on it.
  sqlite3_close(db);
  const Finished r = runGame({"--headless", "--frames", "2", "--data-dir", data.string()}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  // The doubled backslash makes the test look for the four printed characters \x1b, not for the
  // escape byte itself. The checks further down search for the raw bytes.
  EXPECT_NE(r.err.find("preference \"\\x1b[2J\\x1b]0;owned\\x07\" has the type code 9"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("holds the text \"\\x1b[31m\""), std::string::npos) << r.err;
  // The only escape bytes left are the log's own colours, and there are none
  // when standard error is a file.
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.err.find('\x07'), std::string::npos);

  // The prefs command names the value it cannot read the same way.
  const Finished list = runGame({"prefs", "list", "--data-dir", data.string()}, dir.path());
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.err.find("zibbly prefs list: cannot read \"\\x1b[2J\\x1b]0;owned\\x07\": it has the type code 9"),
            std::string::npos)
      << list.err;
  EXPECT_EQ(list.err.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace zibbly::e2e
