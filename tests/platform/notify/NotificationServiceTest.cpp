// The notification service: the reminders file across launches, due ones
// summed up after the first frame and removed, damaged files and abandoned
// temporary files dealt with, an unwritable folder, the memory-only mode, and
// notify-send run with its arguments as they are.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "platform/notify/DetachedProcess.hpp"
#include "platform/notify/NotifyTestKit.hpp"
#include "platform/notify/ReminderFile.hpp"
#include "platform/prefs/Unprivileged.hpp"

namespace zibbly {
namespace {

using namespace notify_test;

// The tests drive a NotificationService through a Kit, which holds the data folder, the clock and
// the list of shown notifications outside the service. Destroying a service and calling open()
// again therefore stands for a new launch on the same files. The usual path is to register a
// channel, send reminders, close, move k.now forward, reopen and call presentDue(), then look at
// shown, pending() and the log. A channel has to be registered before anything is sent to it.
// Tests about bad input put files or folder modes in place before open(), and the notify-send
// tests clear the present hook and change PATH.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// directory_iterator gives entries in no set order, so the names are sorted to compare with a
// fixed list.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  for (auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

// Only title and time vary; the fixed text and icon turn up again in the expected log lines and
// icon file names.
Notification reminder(const std::string& title, local_seconds fire) { return {title, "come back", "icon_0", fire}; }

const NotificationChannel kChannel{"channel_id", "Playereminder", "Reminds the player", 4};

TEST(NotificationService, PendingRemindersSurviveAReopenWordForWord) {
  Kit k;
  // Tab and newline separate fields and records in the file and backslash starts an escape, so
  // each has to come back unchanged; the last two bytes are one UTF-8 character.
  const std::string odd = "tab\there, line\nbreak, back\\slash, unicode: \xC3\xA9";
  {
    // The inner block destroys this service before the next opens, so what the second one holds
    // can only have come from the disk.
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
  // The 24 hours are added to local time: 18:30 on 9 March becomes 18:30 on 10 March, even where
  // the clocks change that night.
  EXPECT_EQ(localtime::formatMinutes(localtime::toLocal(n.fireAt)), "2024-03-10 18:30");
  ASSERT_EQ(s->channels().size(), 1u);
  EXPECT_EQ(s->channels()[0].importance, 4);
  EXPECT_EQ(filesIn(k.file().parent_path()), std::vector<std::filesystem::path>{"reminders.txt"})
      << "no temporary files are left behind";
}

TEST(NotificationService, DueRemindersAreSummedUpOnceAfterTheFirstFrameThenRemoved) {
  Kit k;
  {
    auto s = k.open();
    s->registerChannel(kChannel);
    s->registerChannel({"quiet", "Quiet", "", 0});
    // With the clock at 18:30, the reminders fall at 19:30, 20:30, 18:30 tomorrow, 19:30 on the
    // quiet channel, and three days ago.
    s->send(reminder("in an hour", s->localNow() + 1h), "channel_id");
    s->send(reminder("in two hours", s->localNow() + 2h), "channel_id");
    s->send(reminder("tomorrow", s->localNow() + 24h), "channel_id");
    s->send(reminder("on a silent channel", s->localNow() + 1h), "quiet");
    s->send(reminder("long ago", s->localNow() - 72h), "channel_id");
    EXPECT_TRUE(k.shown.empty()) << "nothing is shown while the game runs";
  }
  // Now 21:30: the 19:30 and 20:30 reminders are due, "tomorrow" is still 21 hours off, and "long
  // ago" is 75 hours late, over the 48-hour limit.
  k.now += 3h;
  {
    auto s = k.open();
    EXPECT_TRUE(k.shown.empty()) << "nothing before the first frame";
    // Loading sorts nothing out: late and muted reminders stay in the list until presentDue()
    // deals with them.
    EXPECT_EQ(s->pending().size(), 5u);
    s->presentDue();
    // One notification stands for both due reminders and carries the title of the later one; the
    // log line gives the total.
    EXPECT_EQ(k.shown, std::vector<std::string>{"in two hours|icon_0.svg"});
    // This counts reminders, not notifications. The five split into two summed up, one too late,
    // one muted and one still pending.
    EXPECT_EQ(s->shownAtLaunch(), 2);
    EXPECT_TRUE(k.logged("reminder: in two hours: come back (2 reminders)"));
    EXPECT_TRUE(k.logged("1 reminder(s) more than 48 hours past their time dropped unseen"));
    EXPECT_TRUE(k.logged("1 reminder(s) not shown: their channel is off"));
    ASSERT_EQ(s->pending().size(), 1u);
    EXPECT_EQ(s->pending()[0].title, "tomorrow");
    // "tomorrow" falls due while the game runs: it waits for the next launch.
    k.now += 24h;
    // The clock now stands three hours past the time of "tomorrow", so only the once-a-launch rule
    // keeps it from being shown.
    s->presentDue();
    EXPECT_EQ(k.shown.size(), 1u) << "once a launch";
    EXPECT_EQ(s->pending().size(), 1u);
    // Back to 21:30, so that "tomorrow" is again in the future for the launch below; otherwise it
    // would be shown there.
    k.now -= 24h;
  }
  // Removed from the file too: the next launch shows nothing again.
  k.shown.clear();
  auto s = k.open();
  s->presentDue();
  EXPECT_TRUE(k.shown.empty());
  EXPECT_EQ(s->pending().size(), 1u);
}

// Thousands due (a player away for years, or a file someone filled) are one
// notification, not thousands.
TEST(NotificationService, ThousandsDueGiveOneNotification) {
  Kit k;
  // The file is written directly, which puts 2000 records in place in one go and skips 2000 calls
  // of send().
  ReminderFile book;
  book.channels.push_back(kChannel);
  // A time point does not convert to a coarser unit by itself, so the clock is rounded down to
  // whole seconds. One hour late is well inside the 48-hour limit.
  const auto fire = std::chrono::floor<seconds>(k.now) - 1h;
  for (int i = 0; i < 2000; ++i) book.pending.push_back({"r" + std::to_string(i), "x", "icon_0", "channel_id", fire});
  ASSERT_TRUE(ReminderFile::writeAtomically(k.file(), book.serialise()));
  auto s = k.open();
  s->presentDue();
  EXPECT_EQ(k.shown.size(), 1u);
  EXPECT_EQ(s->shownAtLaunch(), 2000);
  EXPECT_TRUE(s->pending().empty());
}

// A write a kill cut short leaves a temporary file; the next launch removes
// it once it is plainly abandoned, and nothing else.
TEST(NotificationService, TemporaryFilesLeftByAKillAreRemoved) {
  Kit k;
  const auto dir = k.file().parent_path();
  std::filesystem::create_directories(dir);
  // File times come from the real file clock, not from k.now, so the age has to be set against
  // that clock.
  const auto old = std::filesystem::file_time_type::clock::now() - 1h;
  for (const char* name :
       {"reminders.txt.Ab12Cd", "reminders.txt.Xy34Zw", "reminders.txt.damaged-20240101-000000", "notes.txt.Qw12Er"}) {
    // The unnamed stream closes at the end of this statement. Were it still open, a later flush
    // could replace the time set on the next line.
    std::ofstream(dir / name) << "x";
    // Only Ab12Cd is both old and named like a temporary file of reminders.txt. Xy34Zw is too
    // fresh, the damaged copy has another kind of suffix, and the last belongs to notes.txt.
    if (std::string(name) != "reminders.txt.Xy34Zw") std::filesystem::last_write_time(dir / name, old);
  }
  // The service is destroyed at once, so the clean-up must not depend on presentDue().
  k.open();
  EXPECT_EQ(filesIn(dir), (std::vector<std::filesystem::path>{"notes.txt.Qw12Er", "reminders.txt.Xy34Zw",
                                                              "reminders.txt.damaged-20240101-000000"}))
      << "only the old temporary file goes; a fresh one may be a write in progress";
}

TEST(NotificationService, ADamagedFileIsMovedAsideAndAFreshOneStarted) {
  // The first line names the format and its version. A notification record then holds time in UTC,
  // channel, icon, title and text, separated by tabs.
  const std::string header = "zibbly-reminders 1\n";
  const std::string good = "notification\t2024-03-10T17:30:00Z\tchannel_id\ticon_0\tT\tX\n";
  struct Case {
    const char* what;
    std::string text;
  };
  // Each text breaks one rule: too few fields, 30 February, an escape \q, importance 9. The
  // unknown record follows a good one, which proves that the whole file is refused and not just
  // the bad line. The binary case gives its length of 6, as the string would otherwise end at the
  // leading zero byte.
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
    // A new Kit for each case means a new folder and log, so exactly one file set aside can be
    // expected below.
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
    // Read before the service is given anything, so this checks what opening alone left at the
    // path.
    EXPECT_EQ(ReminderFile::read(k.file(), fresh), ReminderFile::ReadStatus::Ok);
    // And the service goes on working.
    s->registerChannel(kChannel);
    s->send(reminder("after the damage", s->localNow() + 24h), "channel_id");
    // The first service is still alive here, so send() itself must have saved the reminder; saving
    // only on destruction would fail.
    EXPECT_EQ(k.open()->pending().size(), 1u);
  }
}

TEST(NotificationService, MemoryOnlyKeepsEverythingOffTheDisk) {
  Kit k;
  auto s = k.open(/*memoryOnly=*/true);
  s->registerChannel(kChannel);
  s->send(reminder("kept in memory", s->localNow() + 24h), "channel_id");
  EXPECT_EQ(s->pending().size(), 1u);
  // Not even the data folder may be created in this mode.
  EXPECT_FALSE(std::filesystem::exists(k.file().parent_path()));
}

TEST(NotificationService, ChannelsMustBeRegisteredAndMayBeRegisteredAgain) {
  Kit k;
  auto s = k.open();
  // A reminder without a channel is dropped, not kept for later: after the channel is registered
  // below, only the second reminder is pending.
  s->send(reminder("nowhere to go", s->localNow() + 24h), "channel_id");
  EXPECT_TRUE(s->pending().empty());
  EXPECT_TRUE(k.logged("no channel 'channel_id' is registered"));
  s->registerChannel({"channel_id", "Old name", "", 3});
  // The same id replaces the earlier entry and does not add a second one.
  s->registerChannel(kChannel);
  ASSERT_EQ(s->channels().size(), 1u);
  EXPECT_EQ(s->channels()[0].name, "Playereminder");
  s->send(reminder("now it goes", s->localNow() + 24h), "channel_id");
  EXPECT_EQ(s->pending().size(), 1u);
}

// A data folder that cannot be written says so, once, and the reminder is
// reported as not scheduled (not as sent to a channel that is missing).
TEST(NotificationService, AnUnwritableFolderIsReportedAsSuchNotThrown) {
  using namespace prefs_test;
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& data)> make;
  };
  const std::vector<Case> cases = {
      {"a file in the folder's place", [](const std::filesystem::path& data) { std::ofstream(data) << "in the way"; }},
      {"a read-only folder",
       [](const std::filesystem::path& data) {
         std::filesystem::create_directories(data);
         setMode(data, kReadOnlyDir);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kit k;
    c.make(k.dir.path() / "data");
    // The parent is locked only after make() has run, since make() still has to create something
    // inside it.
    setMode(k.dir.path(), kReadOnlyDir);
    // Root ignores permission bits, so the read-only modes would stop nothing in a test run as
    // root. Declared after k, this object is also gone before k removes its folder.
    Unprivileged as;
    auto s = k.open();
    s->registerChannel(kChannel);
    EXPECT_NO_THROW(s->send(reminder("lost", s->localNow() + 24h), "channel_id"));
    EXPECT_TRUE(k.logged("cannot save the reminders in " + (k.dir.path() / "data").string()));
    EXPECT_TRUE(k.logged("reminder 'lost' for 2024-03-10 18:30 is not scheduled: it cannot be saved"));
    // The channel counts as registered in memory although it could not be saved, so the reminder
    // must fail for the right reason.
    EXPECT_FALSE(k.logged("no channel"));
    // logged() only tells whether a text occurs at all, so the lines are counted here.
    int saveErrors = 0;
    for (const auto& l : k.sink->last_formatted())
      saveErrors += l.find("cannot save the reminders") != std::string::npos;
    EXPECT_EQ(saveErrors, 1) << "said once";
  }
}

// The real desktop path: a stand-in notify-send on PATH records its
// arguments. Whatever the texts hold reaches it as separate arguments, never
// through a shell.
TEST(NotificationService, NotifySendGetsEachFieldAsOneArgument) {
  Kit k;
  const std::filesystem::path bin = k.dir.path() / "bin", argsFile = k.dir.path() / "args.txt";
  std::filesystem::create_directories(bin);
  {
    // The block closes the script before it is run; Linux refuses to execute a file that is still
    // open for writing.
    std::ofstream script(bin / "notify-send");
    // The arguments go to a .part file that is then renamed, so args.txt appears only once it is
    // complete and the wait below cannot read half of it.
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << argsFile.string() << ".part'\nmv '"
           << argsFile.string() << ".part' '" << argsFile.string() << "'\n";
  }
  std::filesystem::permissions(bin / "notify-send", std::filesystem::perms::owner_all);
  const char* oldPath = std::getenv("PATH");
  // Copied, because setenv may invalidate the pointer that getenv returned.
  const std::string saved = oldPath ? oldPath : "";
  ::setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);

  // A shell would close the quote, run touch and expand $(id). The text sent with it starts with
  // -n, which could pass for an option.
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
  s.presentDue();
  // The program runs detached and may finish after presentDue() returns, so the test polls for its
  // output for about 3 seconds.
  for (int i = 0; i < 300 && !std::filesystem::exists(argsFile); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ::setenv("PATH", saved.c_str(), 1);

  ASSERT_TRUE(std::filesystem::exists(argsFile)) << "notify-send was not run";
  const std::string icon = (AssetLibrary::standard().root() / "sprites" / "icon_0.svg").string();
  // The "--" ends the options, so the text starting with -n arrives as plain text.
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
  s.presentDue();
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_TRUE(k.logged("reminder: logged only"));
  // With no program to run, the log line is the whole notice, and the reminder still counts as
  // shown and is removed.
  EXPECT_EQ(s.shownAtLaunch(), 1);
  EXPECT_TRUE(s.pending().empty());
}

TEST(DetachedProcess, AProgramThatCannotRunIsReported) {
  prefs_test::ScratchDir dir;
  const auto notExecutable = dir.path() / "plain.txt";
  std::ofstream(notExecutable) << "not a program";
  std::string error;
  // The file has no execute permission. The failure has to reach the caller although the process
  // would be detached.
  EXPECT_FALSE(spawnDetached(notExecutable, {}, &error));
  EXPECT_NE(error.find("plain.txt"), std::string::npos) << error;
  EXPECT_FALSE(findProgram("zibbly-no-such-program-anywhere"));
  EXPECT_TRUE(findProgram("sh"));
}

}  // namespace
}  // namespace zibbly
