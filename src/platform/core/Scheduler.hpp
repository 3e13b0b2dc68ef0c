#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Handle.hpp"
#include "platform/core/Routine.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

class Clock;
class Component;

/// The bookkeeping of one started routine.
struct RoutineRecord {
  enum class Wait { None, Frame, Seconds, Routine };
  std::uint64_t id = 0;
  Routine::Handle coro;
  HandleId owner;
  Wait wait = Wait::None;
  double due = 0.0;
  std::uint64_t issuedFrame = 0;
  std::uint64_t waitingOn = 0;
  bool running = false;
  bool done = false;
  bool cancelled = false;
  class Scheduler* scheduler = nullptr;
};

/// Owns every timed routine and resumes them once a frame, in start order.
/// Routines belong to a component; stopping is permanent.
class Scheduler {
 public:
  Scheduler(Clock& clock, std::shared_ptr<spdlog::logger> log);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// Starts `routine` for `owner`, running it synchronously to its first wait.
  RoutineHandle start(Component& owner, Routine routine);
  /// Stops a routine for good. Safe from inside the routine itself.
  void stop(RoutineHandle h);
  /// Stops every routine owned by the component with this handle.
  void stopOwnedBy(HandleId owner);
  /// The routine batch: resumes one-frame waits, due N-second waits and
  /// routines whose awaited routine finished.
  void resumeDue();
  /// True when the routine has finished, was stopped, or never existed.
  bool finished(RoutineHandle h) const;
  /// Number of routines still waiting.
  std::size_t activeCount() const;

  // Used by the awaiters.
  void suspendForSeconds(RoutineRecord& r, double seconds);
  void suspendForFrame(RoutineRecord& r);
  void suspendForRoutine(RoutineRecord& r, RoutineHandle child);

 private:
  void resume(RoutineRecord& r, std::vector<std::uint64_t>& finishedNow);
  void reap();

  Clock& clock_;
  std::shared_ptr<spdlog::logger> log_;
  std::uint64_t nextId_ = 1;
  int busy_ = 0;
  std::map<std::uint64_t, std::unique_ptr<RoutineRecord>> records_;
};

}  // namespace zibbly
