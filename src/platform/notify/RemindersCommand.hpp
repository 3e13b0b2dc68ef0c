#pragma once
#include <filesystem>
#include <iosfwd>

namespace zibbly {

/// `zibbly notifications`: prints the pending reminders, one a line (local
/// fire time "YYYY-MM-DD HH:MM", channel, title, separated by tabs), soonest
/// first; returns the exit status (1 when the file cannot be read).
int listScheduledReminders(const std::filesystem::path& dataDir, bool memoryOnly, std::ostream& out);

}  // namespace zibbly
