// Ads and reminders through the real binary: a rewarded video bought from the
// shop's video offer, the listing of reminders left by orderly quits, the
// back key's end of a run without an interstitial, and a memory-only run.
#include <gtest/gtest.h>

#include <regex>

#include "e2e/E2eHarness.hpp"

namespace zibbly::e2e {
namespace {

// Coins short for a character: the shop's buy button opens the video offer.
constexpr const char* kWatchVideo = R"(
wait 1
click openSelect
frames 30
click uc2
frames 20
click UserChoseToWatchAd
wait 5.5
)";

TEST(ServicesE2e, ARewardedVideoAdds500CoinsOnlyWhenTheNetworkFills) {
  struct Case {
    const char* mode;
    const char* end;  // with no ad up there is nothing to close
    int coins;
    int rewards;
  };
  for (const Case& c : {Case{"fill", "click AdClose\nframes 10\n", 620, 1}, Case{"fail", "", 120, 0}}) {
    SCOPED_TRACE(c.mode);
    GameRun g;
    ASSERT_EQ(g.prefs("set coins 120"), 0) << g.err();
    const auto script = g.script("video.txt", std::string(kWatchVideo) + c.end + "quit\n");
    ASSERT_EQ(g.run(std::string("--headless --seed 3 --report --ads ") + c.mode + " --script " + script.string()), 0)
        << g.err();
    EXPECT_EQ(g.number("prefs.coins"), c.coins) << g.out();
    EXPECT_EQ(g.number("ads.rewardsGranted"), c.rewards);
    EXPECT_EQ(g.number("hookErrors"), 0) << g.err();
    if (c.rewards == 0)
      EXPECT_NE(g.err().find("HandleRewardedAdFailedToLoad event received with message: No fill"), std::string::npos)
          << g.err();
    else
      EXPECT_NE(g.err().find("HandleRewardedAdRewarded event received for "), std::string::npos) << g.err();
  }
}

TEST(ServicesE2e, TwoOrderlyQuitsLeaveTwoRemindersToList) {
  GameRun g;
  ASSERT_EQ(g.run("notifications"), 0) << g.err();
  EXPECT_EQ(g.out(), "no reminders scheduled\n");
  for (int launch = 0; launch < 2; ++launch) ASSERT_EQ(g.run("--headless --frames 30"), 0) << g.err();
  ASSERT_EQ(g.run("notifications"), 0) << g.err();
  std::istringstream lines(g.out());
  int listed = 0;
  for (std::string line; std::getline(lines, line); ++listed)
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d\tchannel_id\tZibbly! Enemies arrived)")))
        << line;
  EXPECT_EQ(listed, 2) << g.out();
}

TEST(ServicesE2e, AMemoryOnlyRunLeavesNoRemindersBehind) {
  GameRun g;
  ASSERT_EQ(g.run("--headless --frames 30 --prefs :memory:"), 0) << g.err();
  EXPECT_FALSE(std::filesystem::exists(g.dir() / "reminders.txt"));
  ASSERT_EQ(g.run("notifications"), 0);
  EXPECT_EQ(g.out(), "no reminders scheduled\n");
}

TEST(ServicesE2e, ARunEndedByThePlayerShowsNoInterstitial) {
  GameRun g;
  const auto script =
      g.script("end.txt", "wait 1\nclick playBtn\nframes 20\nclick Playy\nframes 120\nkey escape\nframes 120\nquit\n");
  ASSERT_EQ(g.run("--headless --seed 5 --report --prefs :memory: --script " + script.string()), 0) << g.err();
  EXPECT_TRUE(g.flag("isGameOver")) << g.out();
  EXPECT_EQ(g.number("ads.interstitialsShown"), 0) << g.out();
}

}  // namespace
}  // namespace zibbly::e2e
