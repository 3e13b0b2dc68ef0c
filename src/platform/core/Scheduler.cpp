/*
 * Runs coroutines as routines that sleep between frames. start() stores the coroutine in a record
 * and runs it to its first wait; there the awaiter calls back into a suspendFor method, which
 * notes what the record waits for. resumeDue() later picks the records whose wait is over and
 * resumes them, followed by their waiting parents. Stopping only sets a flag: coroutines are
 * destroyed in reap(), which does nothing while busy_ is above zero, so code may start or stop
 * routines from inside a running one.
 */
#include "platform/core/Scheduler.hpp"

#include <spdlog/spdlog.h>

#include "platform/core/Clock.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"

namespace zibbly {

void WaitSeconds::await_suspend(Routine::Handle h) const {
  RoutineRecord& r = *h.promise().record;
  r.scheduler->suspendForSeconds(r, seconds);
}

void WaitFrame::await_suspend(Routine::Handle h) const {
  RoutineRecord& r = *h.promise().record;
  r.scheduler->suspendForFrame(r);
}

bool WaitRoutine::await_ready() const noexcept { return false; }

// Returning false continues the coroutine without suspending it, so waiting for an already
// finished child costs no frame.
bool WaitRoutine::await_suspend(Routine::Handle h) const {
  RoutineRecord& r = *h.promise().record;
  if (r.scheduler->finished(child)) return false;
  r.scheduler->suspendForRoutine(r, child);
  return true;
}

Scheduler::Scheduler(Clock& clock, std::shared_ptr<spdlog::logger> log) : clock_(clock), log_(std::move(log)) {}

// Routines still suspended at shutdown hold live coroutine frames, which have to be destroyed by
// hand.
Scheduler::~Scheduler() {
  for (auto& [id, r] : records_)
    if (r->coro) r->coro.destroy();
}

RoutineHandle Scheduler::start(Component& owner, Routine routine) {
  auto rec = std::make_unique<RoutineRecord>();
  rec->id = nextId_++;
  rec->coro = routine.release();
  rec->owner = owner.handle();
  rec->scheduler = this;
  // The awaiters find the scheduler through this pointer, so it must be set before the first
  // resume.
  rec->coro.promise().record = rec.get();
  RoutineRecord& r = *rec;
  const RoutineHandle handle{r.id};
  records_.emplace(r.id, std::move(rec));
  std::vector<std::uint64_t> finishedNow;
  // Keeps a stop() or nested start() inside the routine from erasing `r` while it is still in use.
  ++busy_;
  resume(r, finishedNow);
  --busy_;
  // A routine that finished synchronously is reaped here, taking `r` with it.
  reap();
  return handle;
}

void Scheduler::resume(RoutineRecord& r, std::vector<std::uint64_t>& finishedNow) {
  // Cleared before resuming, because the coroutine sets its next wait while it runs; clearing it
  // afterwards would lose that wait.
  r.wait = RoutineRecord::Wait::None;
  r.running = true;
  r.coro.resume();
  r.running = false;
  if (r.coro.done()) {
    if (auto err = r.coro.promise().error) {
      std::string objName = "?", compName = "?";
      // The owner is looked up by handle, and the log shows '?' when it no longer resolves.
      if (auto* c = static_cast<Component*>(HandleTable::instance().resolve(r.owner))) {
        objName = c->gameObject().name();
        compName = c->typeName();
      }
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& e) {
        log_->error("routine of {} on '{}' failed: {}", compName, objName, e.what());
      } catch (...) {
        log_->error("routine of {} on '{}' failed", compName, objName);
      }
    }
    r.done = true;
    finishedNow.push_back(r.id);
  }
}

void Scheduler::suspendForSeconds(RoutineRecord& r, double seconds) {
  if (seconds <= 0.0) {
    suspendForFrame(r);
    return;
  }
  r.wait = RoutineRecord::Wait::Seconds;
  // A 0.5 s wait issued at time 2.0 is due at 2.5.
  r.due = clock_.timeExact() + seconds;
  r.issuedFrame = clock_.frameCount();
}

void Scheduler::suspendForFrame(RoutineRecord& r) {
  r.wait = RoutineRecord::Wait::Frame;
  // due() wants a later frame than this one: a wait issued in frame 10 resumes in frame 11 at the
  // earliest.
  r.issuedFrame = clock_.frameCount();
}

void Scheduler::suspendForRoutine(RoutineRecord& r, RoutineHandle child) {
  if (finished(child)) {
    // Resume in the next routine batch rather than recursing into the parent now.
    suspendForFrame(r);
    return;
  }
  r.wait = RoutineRecord::Wait::Routine;
  r.waitingOn = child.id;
  r.issuedFrame = clock_.frameCount();
}

void Scheduler::stop(RoutineHandle h) {
  auto it = records_.find(h.id);
  if (it == records_.end()) return;
  it->second->cancelled = true;
  reap();
}

void Scheduler::stopOwnedBy(HandleId owner) {
  bool any = false;
  for (auto& [id, r] : records_)
    if (r->owner == owner && !r->cancelled) {
      r->cancelled = true;
      any = true;
    }
  if (any) reap();
}

bool Scheduler::finished(RoutineHandle h) const {
  auto it = records_.find(h.id);
  // Ids count up from 1 and are not reused, so a missing record means the routine is over or never
  // existed.
  return it == records_.end() || it->second->done || it->second->cancelled;
}

std::size_t Scheduler::activeCount() const {
  std::size_t n = 0;
  for (auto& [id, r] : records_)
    if (!r->done && !r->cancelled) ++n;
  return n;
}

void Scheduler::resumeDue() {
  const std::uint64_t frame = clock_.frameCount();
  const double now = clock_.timeExact();
  std::vector<std::uint64_t> ids;
  ids.reserve(records_.size());
  // Works on a copy of the ids, so routines started during the batch are not visited by this loop.
  for (auto& [id, r] : records_) ids.push_back(id);
  std::vector<std::uint64_t> finishedNow;
  ++busy_;
  auto due = [&](const RoutineRecord& r) {
    if (r.done || r.cancelled || r.running || r.issuedFrame >= frame) return false;
    switch (r.wait) {
      case RoutineRecord::Wait::Frame: return true;
      case RoutineRecord::Wait::Seconds: return now + Clock::kEpsilon >= r.due;
      case RoutineRecord::Wait::Routine: return finished({r.waitingOn});
      case RoutineRecord::Wait::None: return false;
    }
    return false;
  };
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto it = records_.find(ids[i]);
    if (it == records_.end()) continue;
    RoutineRecord& r = *it->second;
    if (!due(r)) continue;
    resume(r, finishedNow);
    // Parents waiting on a routine that just finished resume in this same batch.
    while (!finishedNow.empty()) {
      // Finishing can cascade: if 1 waits on 2 and 2 on 3, the end of 3 resumes 2, and if that
      // ends too its id is pushed here and 1 resumes.
      const std::uint64_t doneId = finishedNow.back();
      finishedNow.pop_back();
      // Collected before any is resumed, since a resumed routine can add records or start a new
      // wait.
      std::vector<std::uint64_t> waiters;
      for (auto& [pid, p] : records_)
        if (p->wait == RoutineRecord::Wait::Routine && p->waitingOn == doneId && !p->cancelled && !p->running &&
            !p->done)
          waiters.push_back(pid);
      for (std::uint64_t pid : waiters) {
        auto pit = records_.find(pid);
        // An earlier waiter may have stopped this one in the meantime.
        if (pit != records_.end() && !pit->second->cancelled) resume(*pit->second, finishedNow);
      }
    }
  }
  --busy_;
  reap();
}

void Scheduler::reap() {
  // Records are only erased outside a batch, so loops over them stay valid.
  if (busy_ > 0) return;
  for (auto it = records_.begin(); it != records_.end();) {
    RoutineRecord& r = *it->second;
    if ((r.done || r.cancelled) && !r.running) {
      // A finished routine's waiters are told in resumeDue; keep nothing else.
      r.coro.destroy();
      it = records_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace zibbly
