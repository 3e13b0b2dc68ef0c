/*
 * Prints the pending reminders straight from the file, read-only, so nothing is moved aside,
 * removed or rewritten here; a failed read goes to the error stream and the exit status instead of
 * the listing.
 */
#include "platform/notify/RemindersCommand.hpp"

#include <algorithm>
#include <ostream>
#include <string>

#include "platform/core/ControlEscape.hpp"
#include "platform/notify/LocalTime.hpp"
#include "platform/notify/NotificationService.hpp"
#include "platform/notify/ReminderFile.hpp"

namespace zibbly {

int listScheduledReminders(const std::filesystem::path& dataDir, bool memoryOnly, std::ostream& out, std::ostream& err,
                           bool raw) {
  if (memoryOnly) {
    out << "no reminders scheduled (memory only: nothing is kept)\n";
    return 0;
  }
  auto shown = [raw](const std::string& text) { return raw ? text : escapeControl(text); };
  const std::filesystem::path file = NotificationService::fileIn(dataDir);
  ReminderFile book;
  std::string error;
  switch (ReminderFile::read(file, book, &error)) {
    case ReminderFile::ReadStatus::Ok:
    // read empties book for a missing file, so it ends at the empty listing below with status 0.
    case ReminderFile::ReadStatus::Missing: break;
    case ReminderFile::ReadStatus::Malformed:
      // Listing changes nothing: the next launch moves the file aside. The
      // error quotes the file's bytes: escaped whatever `raw` says.
      err << "zibbly notifications: the reminders file " << escapeControl(file.string()) << " is damaged ("
          << escapeControl(error) << ")\n";
      return 1;
    case ReminderFile::ReadStatus::Unreadable:
      err << "zibbly notifications: cannot read the reminders file " << escapeControl(file.string()) << ": "
          << escapeControl(error) << "\n";
      return 1;
  }
  if (book.pending.empty()) {
    out << "no reminders scheduled\n";
    return 0;
  }
  // Sorted by the moment, not the printed time: when clocks go back from 03:00 to 02:00, a
  // reminder at the first 02:30 comes before one at the second 02:10. Stable, so reminders due
  // together keep the file's order.
  std::stable_sort(book.pending.begin(), book.pending.end(),
                   [](const auto& a, const auto& b) { return a.fireAt < b.fireAt; });
  for (const auto& n : book.pending)
    out << localtime::formatMinutes(localtime::toLocal(n.fireAt)) << '\t' << shown(n.channelId) << '\t'
        << shown(n.title) << '\n';
  return 0;
}

}  // namespace zibbly
