/*
 * Reads the target frame from the environment and, once it is reached, prints the monotonic clock
 * and exits.
 */
#include "platform/core/StartupProbe.hpp"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace zibbly {

std::int64_t StartupProbe::monotonicNanos() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

std::uint64_t StartupProbe::target() {
  static const std::uint64_t frame = [] {
    const char* v = std::getenv("ZIBBLY_STARTUP_PROBE");
    // Unset or non-numeric text gives 0, which means off.
    return v ? std::strtoull(v, nullptr, 10) : 0ULL;
  }();
  return frame;
}

void StartupProbe::fire() {
  std::printf("presented %lld\n", static_cast<long long>(monotonicNanos()));
  // _exit does not flush stdio buffers, so this must come first.
  std::fflush(stdout);
  _exit(0);
}

}  // namespace zibbly
