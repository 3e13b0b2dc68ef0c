// A game asked to end by a signal (a logout, a service manager, Ctrl-C) ends
// as its own quit does, windowed or headless: the quit hooks run (a reminder
// is scheduled), the report is printed, the store is closed cleanly, and the
// exit status says which signal it was.
#include <gtest/gtest.h>

#include <csignal>

#include "e2e/ProcessKit.hpp"
#include "platform/notify/NotificationService.hpp"
#include "platform/notify/ReminderFile.hpp"
#include "support/ScratchDir.hpp"

namespace zibbly::e2e {
namespace {

namespace fs = std::filesystem;

TEST(E2eQuitSignal, TermIntAndHupEndEveryModeInOrder) {
  for (const bool windowed : {false, true}) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(std::string(windowed ? "windowed, " : "headless, ") + strsignal(signal));
      test::ScratchDir dir;
      const fs::path data = dir.path() / "data";
      std::vector<std::string> args = {"--autopilot", "--report", "--data-dir", data.string()};
      // SDL's dummy video driver, asked for by name, is a window to the game.
      if (!windowed) args.insert(args.begin(), {"--headless", "--frames", "100000000"});
      GameProcess game(args, dir.path(), {{"SDL_VIDEODRIVER", "dummy"}});
      // The menu's first writes are in the store's write-ahead log: it plays.
      ASSERT_TRUE(eventually([&] { return fs::exists(data / "prefs.sqlite-wal"); }));
      ASSERT_EQ(::kill(game.pid(), signal), 0);
      const Finished end = game.wait();
      EXPECT_EQ(end.status, 128 + signal) << end.err;
      EXPECT_NE(end.out.find("{\"frames\":"), std::string::npos) << end.out;
      EXPECT_TRUE(end.out.ends_with("}}\n")) << "the report, whole: " << end.out;
      ReminderFile reminders;
      EXPECT_EQ(ReminderFile::read(NotificationService::fileIn(data), reminders), ReminderFile::ReadStatus::Ok);
      EXPECT_EQ(reminders.pending.size(), 1u) << "the quit hooks ran";
      EXPECT_FALSE(fs::exists(data / "prefs.sqlite-wal")) << "the store was closed";
    }
  }
}

}  // namespace
}  // namespace zibbly::e2e
