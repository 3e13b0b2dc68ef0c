#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineSystem.hpp"
#include "platform/notify/Notification.hpp"
#include "platform/notify/ReminderFile.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

/// The game's local notification service: channels, and notifications
/// scheduled for a time when the game may no longer run.
///
/// There is no system scheduler to hand them to on the desktop, so the service
/// keeps them in `<dataDir>/reminders.txt` (see ReminderFile) and, at the next
/// launch, sums up the ones that have come due in one notification, after the
/// first frame: logged, given to the desktop (`notify-send`, when it is
/// installed), then removed from the file. Reminders long past their time are
/// dropped unseen. A headless game shows none and leaves them in the file.
/// Every change is written through at once, atomically. A file that cannot be
/// read as a reminders file is moved aside (with a log line) and a fresh one is
/// started; one that cannot be read at all is left alone, and this launch
/// keeps its reminders in memory. In memory-only mode nothing touches the disk.
///
/// An engine system so behaviours can find it (Engine::system); its only
/// per-frame work is the summary after the first frame. Used from the main
/// thread.
class NotificationService : public EngineSystem {
 public:
  using WallClock = std::function<std::chrono::system_clock::time_point()>;
  /// Shows a due notification on the desktop; `icon` is the icon's file, or
  /// empty when there is none.
  using Presenter = std::function<void(const ScheduledNotification&, const std::filesystem::path& icon)>;

  struct Options {
    std::filesystem::path dataDir;
    bool memoryOnly = false;
    /// Where icon resources are: `<iconDir>/<smallIcon>.svg` (or .png).
    std::filesystem::path iconDir;
    /// The time now (default: the system clock). Tests set it.
    WallClock now;
    /// Default: notifyDesktop.
    Presenter present;
    /// Sum up what came due after the first frame (a windowed game).
    bool presentDue = false;
  };

  /// Reminders this far past their time tell the player nothing any more.
  static constexpr std::chrono::hours kLongPast{48};

  /// The service of this launch: reads the file (and removes the temporary
  /// files of a write that a kill cut short).
  NotificationService(Options options, std::shared_ptr<spdlog::logger> log);
  ~NotificationService() override;

  const char* systemName() const override { return "notifications"; }
  /// After the first frame, presentDue() when the options ask for it.
  void frameEnd(Engine&) override;

  /// Shows one notification that sums up the reminders due now (the latest
  /// one's title and text, and how many there are), drops those long past or
  /// on a channel that is off, and removes them all from the file. Does its
  /// work once a launch; later calls do nothing.
  void presentDue();

  /// Registers a channel; registering an id again replaces its details.
  /// Importance outside 0..4 is clamped (with a log line).
  void registerChannel(const NotificationChannel& channel);
  /// Schedules `notification` on a registered channel. A notification for an
  /// unknown channel is dropped with a log line (as the phone would drop it).
  /// Never throws (it runs while the game quits): a failed write is logged.
  void send(const Notification& notification, const std::string& channelId);

  /// The notifications not yet shown, in the order they were sent.
  const std::vector<ScheduledNotification>& pending() const { return book_.pending; }
  const std::vector<NotificationChannel>& channels() const { return book_.channels; }
  /// How many came due and were summed up at this launch.
  int shownAtLaunch() const { return shownAtLaunch_; }

  std::chrono::system_clock::time_point now() const;
  /// The wall-clock time now in the player's time zone.
  std::chrono::local_seconds localNow() const;

  bool memoryOnly() const { return options_.memoryOnly; }
  /// The file of the data directory (whether or not it exists).
  static std::filesystem::path fileIn(const std::filesystem::path& dataDir);

  /// The default presenter: `notify-send` with the title, text and icon as
  /// separate arguments, if it is on $PATH; nothing otherwise.
  static void notifyDesktop(const ScheduledNotification& n, const std::filesystem::path& icon, spdlog::logger& log);

 private:
  /// Reads the file into book_, moving a malformed one aside. False if the
  /// file could not be read at all, or this launch could not write its own
  /// changes to it (book_ is then left as it was: it is newer).
  bool reload();
  /// Writes book_; false (logged once a launch) when it cannot.
  bool persist();
  void removeStaleTemporaries();
  std::filesystem::path iconFile(const std::string& name) const;

  Options options_;
  std::shared_ptr<spdlog::logger> log_;
  ReminderFile book_;
  int shownAtLaunch_ = 0;
  bool presented_ = false;
  bool unsaved_ = false;  // the last write failed: book_ holds more than the file
};

}  // namespace zibbly
