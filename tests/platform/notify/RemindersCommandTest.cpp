// `zibbly notifications`: the listing on stdout, a file it cannot read on
// stderr, and nothing from the file reaching the terminal raw.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/notify/NotificationService.hpp"
#include "platform/notify/ReminderFile.hpp"
#include "platform/notify/RemindersCommand.hpp"
#include "support/ScratchDir.hpp"

namespace zibbly {
namespace {

struct Listed {
  int status;
  std::string out, err;
};

// Runs the command into two separate string streams, so a test can tell which stream a byte went
// to; only the raw flag varies between calls.
Listed list(const std::filesystem::path& dir, bool raw) {
  std::ostringstream out, err;
  const int status = listScheduledReminders(dir, false, out, err, raw);
  return {status, out.str(), err.str()};
}

TEST(RemindersCommandTest, TextFromTheFileIsWrittenOutAndTroubleGoesToStderr) {
  test::ScratchDir dir;
  const auto file = NotificationService::fileIn(dir.path());
  ReminderFile book;
  book.channels.push_back({"channel_id", "Playereminder", "", 4});
  // The title carries ESC and BEL bytes that a terminal would act on. The time is 60 years of 365
  // days after the 1970 epoch, 525600 hours.
  book.pending.push_back({"Come back\x1b]52;c;ZXZpbA==\x07\x1b[2J", "x", "icon_0", "channel_id",
                          std::chrono::sys_seconds(std::chrono::hours(24 * 365 * 60))});
  ASSERT_TRUE(ReminderFile::writeAtomically(file, book.serialise()));

  const Listed escaped = list(dir.path(), false);
  EXPECT_EQ(escaped.status, 0);
  // The doubled backslashes expect four printable characters, \x1b, in place of one ESC byte. The
  // match starts at the tab before the channel, so the test doesn't depend on how the time is
  // printed.
  EXPECT_NE(escaped.out.find("\tchannel_id\tCome back\\x1b]52;c;ZXZpbA==\\x07\\x1b[2J\n"), std::string::npos)
      << escaped.out;
  EXPECT_EQ(escaped.out.find('\x1b'), std::string::npos);
  const Listed raw = list(dir.path(), true);
  EXPECT_NE(raw.out.find("Come back\x1b]52;c;ZXZpbA==\x07\x1b[2J\n"), std::string::npos) << raw.out;

  // A damaged file is quoted in the error, on stderr, written out even raw.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "zibbly-reminders 1\n\x1b[2J\rgarbage\n";
  // The temporary stream above closed at the end of its statement, so the damaged bytes are in the
  // file before either pass reads it.
  for (const bool asStored : {false, true}) {
    const Listed damaged = list(dir.path(), asStored);
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.out, "");
    EXPECT_NE(damaged.err.find("is damaged"), std::string::npos) << damaged.err;
    EXPECT_EQ(damaged.err.find('\x1b'), std::string::npos) << damaged.err;
    // A carriage return would let the quoted text overprint the start of the error line.
    EXPECT_EQ(damaged.err.find('\r'), std::string::npos) << damaged.err;
  }
}

}  // namespace
}  // namespace zibbly
