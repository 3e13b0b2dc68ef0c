#pragma once
#include <filesystem>
#include <iosfwd>

namespace zibbly {

/// `zibbly notifications`: prints the pending reminders on `out`, one a line
/// (local fire time "YYYY-MM-DD HH:MM", channel, title, separated by tabs),
/// soonest first; a file that cannot be read is said on `err`. What came from
/// the file has its control characters written out (escapeControl) unless
/// `raw`. Returns the exit status (1 when the file cannot be read).
int listScheduledReminders(const std::filesystem::path& dataDir, bool memoryOnly, std::ostream& out, std::ostream& err,
                           bool raw = false);

}  // namespace zibbly
