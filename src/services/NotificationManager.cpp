#include "services/NotificationManager.hpp"

#include <spdlog/spdlog.h>

#include "platform/engine/Engine.hpp"
#include "platform/notify/NotificationService.hpp"

namespace zibbly {

NotificationService* NotificationManager::service() {
  NotificationService* s = engine().system<NotificationService>();
  if (!s) engine().log().warn("no notification service: the reminder is not scheduled");
  return s;
}

void NotificationManager::onQuit() {
  registerChannel();
  scheduleReminder();
}

void NotificationManager::registerChannel() {
  NotificationService* s = service();
  if (!s) return;
  // High importance (4): the reminder pops up rather than waiting in the tray.
  s->registerChannel({kChannelId, "Playereminder", "Reminds the player to play the game", 4});
}

void NotificationManager::scheduleReminder() {
  NotificationService* s = service();
  if (!s) return;
  Notification n;
  n.title = "Zibbly! Enemies arrived";
  n.text = "Did you play today ? there came bunch of enemies togather";
  n.smallIcon = "icon_0";
  // Wall-clock arithmetic: quitting at 18:30 brings the reminder at 18:30
  // tomorrow, even across a change to or from daylight saving time.
  n.fireTime = s->localNow() + std::chrono::minutes(kDelayMinutes);
  s->send(n, kChannelId);
}

}  // namespace zibbly
