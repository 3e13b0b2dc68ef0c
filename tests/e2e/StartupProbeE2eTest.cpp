// The start-up benchmark's probe through the real binary: with
// ZIBBLY_STARTUP_PROBE=N a windowed game writes the monotonic clock as one
// line at the end of frame N and ends there, successfully, skipping its
// shutdown; a run that ends before frame N never fires it.
#include <gtest/gtest.h>
#include <time.h>

#include <regex>

#include "e2e/ProcessKit.hpp"
#include "platform/prefs/PrefsScratchDir.hpp"

namespace zibbly::e2e {
namespace {

long long monotonicNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

TEST(E2eStartupProbe, TheNamedFrameWritesTheClockAndEndsTheRunThere) {
  prefs_test::ScratchDir dir;
  auto run = [&](const char* frames) {
    return runGame({"--frames", frames, "--report", "--data-dir", (dir.path() / "data").string()}, dir.path(),
                   {{"SDL_VIDEODRIVER", "dummy"}, {"ZIBBLY_STARTUP_PROBE", "3"}});
  };
  const long long before = monotonicNow();
  const Finished probed = run("600");
  const long long after = monotonicNow();
  ASSERT_EQ(probed.status, 0) << probed.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(probed.out, m, std::regex("(^|\n)presented ([0-9]+)\n"))) << probed.out;
  EXPECT_EQ(probed.out.find("\"frames\":"), std::string::npos) << "no report of a run to its end: " << probed.out;
  const long long at = std::stoll(m[2].str());
  EXPECT_GT(at, before);
  EXPECT_LT(at, after);

  const Finished shorter = run("2");
  ASSERT_EQ(shorter.status, 0) << shorter.err;
  EXPECT_EQ(shorter.out.find("presented"), std::string::npos) << shorter.out;
  EXPECT_NE(shorter.out.find("\"frames\":2"), std::string::npos) << "ran to its end: " << shorter.out;
}

}  // namespace
}  // namespace zibbly::e2e
