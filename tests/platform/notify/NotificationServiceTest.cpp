// The notification service: the reminders file across launches, due ones
// shown at launch and removed, damaged files moved aside, the memory-only
// mode, and notify-send run with its arguments as they are.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "platform/notify/DetachedProcess.hpp"
#include "platform/notify/NotifyTestKit.hpp"
#include "platform/notify/ReminderFile.hpp"

namespace zibbly {
namespace {

using namespace notify_test;

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  for (auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

Notification reminder(const std::string& title, local_seconds fire) { return {title, "come back", "icon_0", fire}; }

const NotificationChannel kChannel{"channel_id", "Playereminder", "Reminds the player", 4};

TEST(NotificationService, PendingRemindersSurviveAReopenWordForWord) {
  Kit k;
  const std::string odd = "tab\there, line\nbreak, back\\slash, unicode: \xC3\xA9";
  {
    auto s = k.open();
    s->registerChannel(kChannel);
    s->send({odd, "text\r\nwith CRLF", "icon_0", s->localNow() + 24h}, "channel_id");
  }
  auto s = k.open();
  ASSERT_EQ(s->pending().size(), 1u);
  const ScheduledNotification& n = s->pending()[0];
  EXPECT_EQ(n.title, odd);
  EXPECT_EQ(n.text, "text\r\nwith CRLF");
  EXPECT_EQ(n.smallIcon, "icon_0");
  EXPECT_EQ(n.channelId, "channel_id");
  EXPECT_EQ(localtime::formatMinutes(localtime::toLocal(n.fireAt)), "2024-03-10 18:30");
  ASSERT_EQ(s->channels().size(), 1u);
  EXPECT_EQ(s->channels()[0].importance, 4);
  EXPECT_EQ(filesIn(k.file().parent_path()), std::vector<std::filesystem::path>{"reminders.txt"})
      << "no temporary files are left behind";
}

TEST(NotificationService, DueRemindersAreShownAtLaunchThenRemoved) {
  Kit k;
  {
    auto s = k.open();
    s->registerChannel(kChannel);
    s->registerChannel({"quiet", "Quiet", "", 0});
    s->send(reminder("in an hour", s->localNow() + 1h), "channel_id");
    s->send(reminder("tomorrow", s->localNow() + 24h), "channel_id");
    s->send(reminder("on a silent channel", s->localNow() + 1h), "quiet");
    EXPECT_TRUE(k.shown.empty()) << "nothing is shown while the game runs";
  }
  k.now += 2h;
  {
    auto s = k.open();
    EXPECT_EQ(k.shown, std::vector<std::string>{"in an hour|icon_0.svg"});
    EXPECT_EQ(s->shownAtLaunch(), 1);
    EXPECT_TRUE(k.logged("reminder: in an hour: come back"));
    EXPECT_TRUE(k.logged("'on a silent channel' not shown"));
    ASSERT_EQ(s->pending().size(), 1u);
    EXPECT_EQ(s->pending()[0].title, "tomorrow");
  }
  // Removed from the file too: the next launch shows nothing again.
  k.shown.clear();
  auto s = k.open();
  EXPECT_TRUE(k.shown.empty());
  EXPECT_EQ(s->pending().size(), 1u);
}

TEST(NotificationService, ADamagedFileIsMovedAsideAndAFreshOneStarted) {
  const std::string header = "zibbly-reminders 1\n";
  const std::string good = "notification\t2024-03-10T17:30:00Z\tchannel_id\ticon_0\tT\tX\n";
  struct Case {
    const char* what;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"not ours", "{\"reminders\": []}\n"},
      {"empty", ""},
      {"truncated record", header + "notification\t2024-03-10T17:30:00Z\tchannel_id\n"},
      {"bad time", header + "notification\t2024-02-30T17:30:00Z\tchannel_id\ticon_0\tT\tX\n"},
      {"bad escape", header + "notification\t2024-03-10T17:30:00Z\tchannel_id\ticon_0\tT\\q\tX\n"},
      {"unknown record", header + good + "alarm\tx\n"},
      {"importance out of range", header + "channel\tchannel_id\tn\td\t9\n"},
      {"binary junk", std::string("\0\xff\xfe zz", 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kit k;
    std::filesystem::create_directories(k.file().parent_path());
    std::ofstream(k.file(), std::ios::binary) << c.text;
    auto s = k.open();
    EXPECT_TRUE(s->pending().empty()) << "a damaged file is never half read";
    EXPECT_TRUE(k.logged("is damaged"));
    std::vector<std::filesystem::path> aside;
    for (auto& f : filesIn(k.file().parent_path()))
      if (f.string().rfind("reminders.txt.damaged-", 0) == 0) aside.push_back(f);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(slurp(k.file().parent_path() / aside[0]), c.text) << "kept as it was";
    ReminderFile fresh;
    EXPECT_EQ(ReminderFile::read(k.file(), fresh), ReminderFile::ReadStatus::Ok);
    // And the service goes on working.
    s->registerChannel(kChannel);
    s->send(reminder("after the damage", s->localNow() + 24h), "channel_id");
    EXPECT_EQ(k.open()->pending().size(), 1u);
  }
}

TEST(NotificationService, MemoryOnlyKeepsEverythingOffTheDisk) {
  Kit k;
  auto s = k.open(/*memoryOnly=*/true);
  s->registerChannel(kChannel);
  s->send(reminder("kept in memory", s->localNow() + 24h), "channel_id");
  EXPECT_EQ(s->pending().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(k.file().parent_path()));
}

TEST(NotificationService, ChannelsMustBeRegisteredAndMayBeRegisteredAgain) {
  Kit k;
  auto s = k.open();
  s->send(reminder("nowhere to go", s->localNow() + 24h), "channel_id");
  EXPECT_TRUE(s->pending().empty());
  EXPECT_TRUE(k.logged("no channel 'channel_id' is registered"));
  s->registerChannel({"channel_id", "Old name", "", 3});
  s->registerChannel(kChannel);
  ASSERT_EQ(s->channels().size(), 1u);
  EXPECT_EQ(s->channels()[0].name, "Playereminder");
  s->send(reminder("now it goes", s->localNow() + 24h), "channel_id");
  EXPECT_EQ(s->pending().size(), 1u);
}

TEST(NotificationService, AFailedWriteIsLoggedNotThrown) {
  Kit k;
  // The data folder's place is taken by a file: nothing can be written there.
  std::ofstream(k.dir.path() / "data") << "in the way";
  auto s = k.open();
  s->registerChannel(kChannel);
  EXPECT_NO_THROW(s->send(reminder("lost", s->localNow() + 24h), "channel_id"));
  EXPECT_TRUE(k.logged("cannot save the reminders"));
}

// The real desktop path: a stand-in notify-send on PATH records its
// arguments. Whatever the texts hold reaches it as separate arguments, never
// through a shell.
TEST(NotificationService, NotifySendGetsEachFieldAsOneArgument) {
  Kit k;
  const std::filesystem::path bin = k.dir.path() / "bin", argsFile = k.dir.path() / "args.txt";
  std::filesystem::create_directories(bin);
  {
    std::ofstream script(bin / "notify-send");
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << argsFile.string() << ".part'\nmv '"
           << argsFile.string() << ".part' '" << argsFile.string() << "'\n";
  }
  std::filesystem::permissions(bin / "notify-send", std::filesystem::perms::owner_all);
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  ::setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);

  const std::string title = "Zibbly! \"; touch pwned; echo $(id)";
  {
    auto s = k.open();
    s->registerChannel(kChannel);
    s->send({title, "-n `uname`", "icon_0", s->localNow() + 1h}, "channel_id");
  }
  k.now += 2h;
  auto o = k.options();
  o.present = nullptr;  // the default: notify-send
  NotificationService s(std::move(o), k.log);
  for (int i = 0; i < 300 && !std::filesystem::exists(argsFile); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ::setenv("PATH", saved.c_str(), 1);

  ASSERT_TRUE(std::filesystem::exists(argsFile)) << "notify-send was not run";
  const std::string icon = (AssetLibrary::standard().root() / "sprites" / "icon_0.svg").string();
  EXPECT_EQ(slurp(argsFile), "--app-name=Zibbly\n--icon\n" + icon + "\n--\n" + title + "\n-n `uname`\n");
  EXPECT_FALSE(std::filesystem::exists(k.dir.path() / "pwned"));
  EXPECT_TRUE(s.pending().empty());
}

TEST(NotificationService, WithoutNotifySendADueReminderIsOnlyLogged) {
  Kit k;
  {
    auto s = k.open();
    s->registerChannel(kChannel);
    s->send(reminder("logged only", s->localNow() + 1h), "channel_id");
  }
  k.now += 2h;
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  ::setenv("PATH", k.dir.path().c_str(), 1);  // no notify-send there
  auto o = k.options();
  o.present = nullptr;
  NotificationService s(std::move(o), k.log);
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_TRUE(k.logged("reminder: logged only"));
  EXPECT_EQ(s.shownAtLaunch(), 1);
  EXPECT_TRUE(s.pending().empty());
}

TEST(DetachedProcess, AProgramThatCannotRunIsReported) {
  prefs_test::ScratchDir dir;
  const auto notExecutable = dir.path() / "plain.txt";
  std::ofstream(notExecutable) << "not a program";
  std::string error;
  EXPECT_FALSE(spawnDetached(notExecutable, {}, &error));
  EXPECT_NE(error.find("plain.txt"), std::string::npos) << error;
  EXPECT_FALSE(findProgram("zibbly-no-such-program-anywhere"));
  EXPECT_TRUE(findProgram("sh"));
}

}  // namespace
}  // namespace zibbly
