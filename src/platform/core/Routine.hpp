#pragma once
#include <cstdint>
#include <exception>
#include <utility>
#include "platform/core/Coroutine.hpp"

namespace zibbly {

struct RoutineRecord;

/// Names a started routine, for stopping it or waiting for it.
struct RoutineHandle {
  std::uint64_t id = 0;
  constexpr bool operator==(const RoutineHandle&) const = default;
};

/// The return type of a timed routine (a C++20 coroutine):
///
///     Routine Door::closeLater() { co_await waitSeconds(1.0f); close(); }
///     startRoutine(closeLater());
///
/// A routine waits with `co_await waitSeconds(n)` (n seconds of scaled game
/// time), `co_await nextFrame()` or `co_await waitFor(otherRoutine)`. The
/// scheduler resumes routines once a frame on the main thread. Pass what a
/// routine needs as parameters: lambda captures do not live in the coroutine
/// frame.
class Routine {
 public:
  struct promise_type {
    RoutineRecord* record = nullptr;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  /// Hands the coroutine over to the scheduler.
  Handle release() { return std::exchange(h_, {}); }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

/// Waits `seconds` of scaled game time; resumes in the routine batch of the
/// first later frame whose game time has reached the due time. <= 0 waits one frame.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Waits until the routine batch of the next frame.
struct WaitFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Waits until another routine has finished (at once if it already has).
/// A child that already finished does not suspend the waiting routine at all,
/// so a loop of such waits neither takes a frame each nor grows the stack.
struct WaitRoutine {
  RoutineHandle child;
  bool await_ready() const noexcept;
  /// False (go on at once) when the child has already finished.
  bool await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(double seconds) { return {seconds}; }
inline WaitFrame nextFrame() { return {}; }
inline WaitRoutine waitFor(RoutineHandle child) { return {child}; }

}  // namespace zibbly
