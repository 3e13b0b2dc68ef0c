/*
 * Prints the pending reminders from the data directory's file, reading it directly without
 * starting the service. The entries are sorted and cleaned in a local copy, so the file stays as
 * it was.
 */
#include "platform/notify/RemindersCommand.hpp"

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>

#include "platform/notify/LocalTime.hpp"
#include "platform/notify/NotificationService.hpp"
#include "platform/notify/ReminderFile.hpp"

namespace zibbly {

int listScheduledReminders(const std::filesystem::path& dataDir, bool memoryOnly, std::ostream& out) {
  if (memoryOnly) {
    out << "no reminders scheduled (memory only: nothing is kept)\n";
    return 0;
  }
  const std::filesystem::path file = NotificationService::fileIn(dataDir);
  ReminderFile book;
  std::string error;
  switch (ReminderFile::read(file, book, &error)) {
    case ReminderFile::ReadStatus::Ok:
    // For a missing file read leaves `book` empty, so it ends as "no reminders scheduled" with
    // status 0.
    case ReminderFile::ReadStatus::Missing: break;
    case ReminderFile::ReadStatus::Malformed:
      // Listing changes nothing: the next launch moves the file aside.
      out << "the reminders file " << file.string() << " is damaged (" << error << ")\n";
      return 1;
    case ReminderFile::ReadStatus::Unreadable:
      out << "cannot read the reminders file " << file.string() << ": " << error << "\n";
      return 1;
  }
  if (book.pending.empty()) {
    out << "no reminders scheduled\n";
    return 0;
  }
  // Stable, so reminders with equal times keep their file order. Comparing absolute times stays
  // right when clocks go back, even if 01:30 is then listed before 01:10.
  std::stable_sort(book.pending.begin(), book.pending.end(),
                   [](const auto& a, const auto& b) { return a.fireAt < b.fireAt; });
  // One reminder a line, whatever its text holds.
  auto oneLine = [](std::string s) {
    // Each control character becomes one space, so a tab in a title cannot pass for a column
    // separator.
    std::replace_if(
        s.begin(), s.end(), [](unsigned char c) { return std::iscntrl(c) != 0; }, ' ');
    return s;
  };
  for (const auto& n : book.pending)
    out << localtime::formatMinutes(localtime::toLocal(n.fireAt)) << '\t' << oneLine(n.channelId) << '\t'
        << oneLine(n.title) << '\n';
  return 0;
}

}  // namespace zibbly
