#pragma once
#include "platform/core/Component.hpp"

namespace zibbly {

class NotificationService;

/// Schedules a reminder for the same time tomorrow each time the game quits
/// (an orderly quit: a killed game schedules nothing). Earlier reminders stay.
/// Reaches the engine's NotificationService; without one it does nothing.
class NotificationManager : public Behaviour<NotificationManager> {
 public:
  ZIBBLY_COMPONENT(NotificationManager)

  static constexpr const char* kChannelId = "channel_id";
  /// How long after the quit the reminder comes: a day, counted on the wall clock.
  static constexpr int kDelayMinutes = 1440;

  void onQuit() override;

  /// Registers the reminder channel (again: the same id is accepted).
  void registerChannel();
  /// Schedules the reminder for now plus 1440 minutes, local time.
  void scheduleReminder();

 private:
  NotificationService* service();
};

}  // namespace zibbly
