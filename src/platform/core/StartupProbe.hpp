#pragma once
#include <cstdint>

namespace zibbly {

/// Lets the start-up benchmark time a windowed start. When the environment
/// sets ZIBBLY_STARTUP_PROBE=N, the end of frame N writes the monotonic
/// clock (CLOCK_MONOTONIC, nanoseconds) as one line to standard output and
/// ends the process at once, so the benchmark measures the start and the
/// first frames, not the shutdown. Unset, it costs one flag test a frame.
class StartupProbe {
 public:
  /// Called by the engine after each frame has been presented.
  static void framePresented(std::uint64_t frame) {
    if (target() != 0 && frame >= target()) fire();
  }

  /// Nanoseconds of CLOCK_MONOTONIC now.
  static std::int64_t monotonicNanos();

 private:
  static std::uint64_t target();
  [[noreturn]] static void fire();
};

}  // namespace zibbly
