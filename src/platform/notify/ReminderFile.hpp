#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/notify/Notification.hpp"

namespace zibbly {

/// The notification service's file: its channels and pending notifications.
///
/// A small line format, so the file is easy to read and to repair by hand:
///
///     zibbly-reminders 1
///     channel<TAB>ID<TAB>NAME<TAB>DESCRIPTION<TAB>IMPORTANCE
///     notification<TAB>YYYY-MM-DDTHH:MM:SSZ<TAB>CHANNEL<TAB>ICON<TAB>TITLE<TAB>TEXT
///
/// Fields are escaped (\\, \t, \n, \r), so any text fits on its line.
struct ReminderFile {
  std::vector<NotificationChannel> channels;
  std::vector<ScheduledNotification> pending;

  /// Files bigger than this are not reminder files.
  static constexpr std::uintmax_t kMaxBytes = 1 << 20;

  std::string serialise() const;
  /// The contents of a file; nullopt with `error` set if it is not a reminder
  /// file or any line is malformed (a damaged file is never half read).
  static std::optional<ReminderFile> parse(std::string_view text, std::string* error = nullptr);

  enum class ReadStatus { Ok, Missing, Malformed, Unreadable };
  /// Reads `file`. Missing: no file (an empty result). Malformed: see parse.
  /// Unreadable: it exists but cannot be read.
  static ReadStatus read(const std::filesystem::path& file, ReminderFile& out, std::string* error = nullptr);

  /// Replaces `file` with `text` atomically: a temporary file in the same
  /// folder is written and synced, then renamed over it, and the folder is
  /// synced. A reader sees the old contents or the new, never a mix; a failure
  /// leaves the old file as it was. Creates the folder if needed.
  static bool writeAtomically(const std::filesystem::path& file, std::string_view text, std::string* error = nullptr);
  /// Removes the temporary files of writeAtomically beside `file` that are
  /// older than `minAge` (a kill cut their write short); returns how many.
  static int removeStaleTemporaries(const std::filesystem::path& file, std::chrono::seconds minAge);
};

}  // namespace zibbly
