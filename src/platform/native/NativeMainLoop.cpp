#include <chrono>
#include <thread>

#include "platform/app/MainLoop.hpp"
#include "platform/app/QuitSignals.hpp"

namespace zibbly {

int runMainLoop(bool paced, std::function<FrameResult(double realElapsed)> frame, std::function<int()> done,
                std::function<void(bool)>) {
  constexpr double kFrame = 1.0 / 60.0;
  using Clock = std::chrono::steady_clock;
  bool first = true;
  auto last = Clock::now();
  // A quit signal (catchQuitSignals) ends the loop as the session's own end
  // does, also one that came while the game was starting.
  while (!quitSignalReceived()) {
    double dt = kFrame;
    if (paced) {
      // Real time since the last frame began; the first frame counts 1/60 s.
      const auto now = Clock::now();
      if (!first) dt = std::chrono::duration<double>(now - last).count();
      last = now;
    }
    first = false;
    const FrameResult r = frame(dt);
    if (r == FrameResult::Over) break;
    if (r == FrameResult::Idle) {
      // The first frame back counts 1/60 s, as the first frame does: the
      // time spent idle is not the game's.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      first = true;
      continue;
    }
    if (paced) {
      const auto spent = Clock::now() - last;
      const auto target = std::chrono::duration<double>(kFrame);
      if (spent < target) std::this_thread::sleep_for(target - spent);
    }
  }
  const int status = done();
  // Ended by a signal: the shell's status for it, as if it had killed us.
  return quitSignalReceived() ? 128 + quitSignalReceived() : status;
}

}  // namespace zibbly
