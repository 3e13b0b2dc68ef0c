#pragma once
#include <chrono>
#include <string>

namespace zibbly {

/// A channel notifications are posted on. Importance on the service's scale:
/// 0 none (never shown), 1 min, 2 low, 3 default, 4 high.
struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;
};

/// What the game asks the service to show, and when: a wall-clock time in
/// the player's time zone, as the player reads it.
struct Notification {
  std::string title;
  std::string text;
  /// The name of an icon resource (a sprite name, e.g. "icon_0").
  std::string smallIcon;
  std::chrono::local_seconds fireTime{};
};

/// A notification the service is keeping until it is due.
struct ScheduledNotification {
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string channelId;
  /// The moment it is due (fixed when it was sent, so a change of time zone
  /// or of daylight saving afterwards does not move it).
  std::chrono::sys_seconds fireAt{};
};

}  // namespace zibbly
