// The reminder: every orderly quit schedules one notification for the same
// wall-clock time the next day; a killed game schedules nothing.
#include <gtest/gtest.h>

#include "platform/notify/NotifyTestKit.hpp"
#include "services/NotificationManager.hpp"
#include "support/TestEngine.hpp"

namespace zibbly {
namespace {

using namespace notify_test;

/// A launch of the game: an engine with the notification service and a scene
/// holding the NotificationManager.
struct Launch {
  // The service is added before the scene loads, so the manager finds it from its first frame. By
  // default reminders are stored through the kit and outlive this launch; memoryOnly keeps them
  // inside the service.
  explicit Launch(Kit& k, bool memoryOnly = false) {
    service = &t.engine.addSystem(std::make_unique<NotificationService>(k.options(memoryOnly), t.log));
    t.engine.registerScene(
        "T", [](Engine& e) { e.scene().createObject("NotificationManager").addComponent<NotificationManager>(); });
    t.engine.loadSceneNow("T");
    t.frames(3);
  }
  test::TestEngine t;
  // Points into t's engine, so it is valid as long as the Launch is; the tests still read it after
  // shutdown().
  NotificationService* service = nullptr;
};

// Formats in the zone in force at the call, so the ScopedTimeZone must still be alive.
std::string fireTimeOf(const ScheduledNotification& n) {
  return localtime::formatMinutes(localtime::toLocal(n.fireAt));
}

TEST(NotificationManager, AQuitSchedulesTheReminderForTheSameTimeTomorrow) {
  struct Case {
    const char* zone;
    // A function, not a ready time point: the local time can only be converted once the case's
    // zone is set. In the clock-change case 18:30 is 17:30 UTC and the next day's 18:30 is 16:30
    // UTC, so adding a flat 24 hours would give 19:30.
    system_clock::time_point (*quitAt)();
    const char* expected;
  };
  const Case cases[] = {
      {"UTC0", [] { return at(2024y / 3 / 9, 18h + 30min); }, "2024-03-10 18:30"},
      {"UTC0", [] { return at(2024y / 12 / 31, 23h + 59min); }, "2025-01-01 23:59"},
      {"UTC0", [] { return at(2024y / 2 / 28, 12h); }, "2024-02-29 12:00"},
      // The night the clocks go forward the day has 23 hours: still 18:30.
      {"CET-1CEST,M3.5.0,M10.5.0/3", [] { return at(2024y / 3 / 30, 18h + 30min); }, "2024-03-31 18:30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " -> " + c.expected);
    ScopedTimeZone tz(c.zone);
    Kit k;
    k.now = c.quitAt();
    Launch game(k, /*memoryOnly=*/true);
    game.t.engine.shutdown();
    const auto& pending = game.service->pending();
    ASSERT_EQ(pending.size(), 1u);
    const ScheduledNotification& n = pending[0];
    EXPECT_EQ(fireTimeOf(n), c.expected);
    EXPECT_EQ(n.title, "Zibbly! Enemies arrived");
    EXPECT_EQ(n.text, "Did you play today ? there came bunch of enemies togather");
    EXPECT_EQ(n.smallIcon, "icon_0");
    EXPECT_EQ(n.channelId, "channel_id");
    ASSERT_EQ(game.service->channels().size(), 1u);
    const NotificationChannel& ch = game.service->channels()[0];
    EXPECT_EQ(ch.id, "channel_id");
    EXPECT_EQ(ch.name, "Playereminder");
    EXPECT_EQ(ch.description, "Reminds the player to play the game");
    EXPECT_EQ(ch.importance, 4);
  }
}

TEST(NotificationManager, TwoQuitsLeaveTwoRemindersAndAKilledGameLeavesNone) {
  ScopedTimeZone tz("UTC0");
  Kit k;
  {
    Launch first(k);
    first.t.engine.shutdown();
  }
  // Moves the second quit from 18:30 to 21:45, so the two reminders can be told apart.
  k.now += 3h + 15min;
  {
    Launch second(k);
    second.t.engine.shutdown();
  }
  k.now += 1h;
  {
    // The Launch is still destroyed at the end of its scope, so this also shows that destruction
    // without shutdown() schedules nothing.
    Launch killed(k);
    killed.t.frames(120);
    // No shutdown: the process dies here.
  }
  // A new service reads back what the launches stored. The clock stands at 22:45 on 9 March,
  // before both fire times, so neither reminder is due yet.
  auto s = k.open();
  ASSERT_EQ(s->pending().size(), 2u);
  EXPECT_EQ(fireTimeOf(s->pending()[0]), "2024-03-10 18:30");
  EXPECT_EQ(fireTimeOf(s->pending()[1]), "2024-03-10 21:45");
  EXPECT_EQ(s->channels().size(), 1u) << "the channel is registered again, not twice";
}

TEST(NotificationManager, WithoutAServiceAQuitStillEndsCleanly) {
  test::TestEngine t;
  t.engine.registerScene(
      "T", [](Engine& e) { e.scene().createObject("NotificationManager").addComponent<NotificationManager>(); });
  t.engine.loadSceneNow("T");
  t.frames(2);
  t.engine.shutdown();
  // The missing service must end in a log line, not in an error escaping the component's hook.
  EXPECT_EQ(t.engine.scene().hookErrors(), 0u);
  EXPECT_TRUE(t.logged("reminder is not scheduled"));
}

}  // namespace
}  // namespace zibbly
