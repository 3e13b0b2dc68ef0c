// Timed routines: when each kind of wait resumes, what stops a routine, and
// routines that wait for routines.

#include <stdexcept>

#include "CoreFixture.hpp"

namespace zibbly::core_test {
namespace {

using Frames = std::vector<std::uint64_t>;

// Writes an entry such as "child-done@4", so that one comparison checks both the order of events
// and their frames.
std::string stamp(Engine* e, const std::string& what) { return what + "@" + std::to_string(e->clock().frameCount()); }

// Never ends by itself. The count goes up before the wait, so the frame that starts the routine
// counts too: started in frame 1, it stands at 3 after frame 3. `n` must outlive the routine.
Routine countFrames(int* n) {
  for (;;) {
    ++*n;
    co_await nextFrame();
  }
}

struct TimeMark {
  std::uint64_t frame;
  float time;
};

// The arguments are copied into the coroutine, but what the pointers refer to is used again after
// the wait and must still exist then.
Routine logAroundWait(Engine* e, std::vector<TimeMark>* out, double seconds) {
  out->push_back({e->clock().frameCount(), e->clock().time()});
  co_await waitSeconds(seconds);
  out->push_back({e->clock().frameCount(), e->clock().time()});
}

using CoreRoutine = CoreTest;

class CoreRoutineWait : public CoreTest {
 protected:
  // Starts the half-second example at game time 1.00 (frame 10 of 0.1 s frames).
  void startExample() {
    load([&](Engine& e) {
      probeObject(e, "A").on("frame", [this](Probe& p) {
        // The hook runs in each frame, so the test for frame 10 makes sure that the routine starts
        // only once.
        if (p.engine().clock().frameCount() == 10) p.startRoutine(logAroundWait(&p.engine(), &marks, 0.5));
      });
    });
  }
  std::vector<TimeMark> marks;
};

TEST_F(CoreRoutineWait, HalfSecondWaitFromOneSecondLogsOneThenOneAndAHalf) {
  startExample();
  frames(20, 0.1);
  ASSERT_EQ(marks.size(), 2u);
  // At 0.1 s a frame, frame 10 is at 1.0 s, and half a second later is frame 15.
  EXPECT_EQ(marks[0].frame, 10u);
  EXPECT_NEAR(marks[0].time, 1.00f, 1e-5);
  EXPECT_EQ(marks[1].frame, 15u);
  EXPECT_NEAR(marks[1].time, 1.50f, 1e-5);
}

TEST_F(CoreRoutineWait, FrozenClockHoldsTheWaitUntilTheScaleIsRestored) {
  startExample();
  frames(12, 0.1);  // game time 1.2
  // The wait began at 1.0 s, so 0.3 s of it are left when the clock stops.
  ASSERT_TRUE(engine.clock().setTimeScale(0.0f));
  frames(30, 0.1);
  EXPECT_EQ(marks.size(), 1u);

  engine.clock().setTimeScale(1.0f);
  // The 30 frozen frames end at frame 42. The remaining 0.3 s take three more, so the wait ends in
  // frame 45, at the same game time as without the freeze.
  frames(5, 0.1);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[1].frame, 45u);
  EXPECT_NEAR(marks[1].time, 1.50f, 1e-5);
}

// ----- Short waits -----

Routine oneWait(Engine* e, Frames* at, int kind) {
  // Notes the frame before and after one wait. `kind` picks the wait: a frame, zero seconds,
  // negative seconds, or a time far shorter than a frame.
  at->push_back(e->clock().frameCount());
  switch (kind) {
    case 0: co_await nextFrame(); break;
    case 1: co_await waitSeconds(0.0); break;
    case 2: co_await waitSeconds(-1.0); break;
    default: co_await waitSeconds(1e-9); break;
  }
  at->push_back(e->clock().frameCount());
}

struct ShortWaitCase {
  const char* name;
  const char* startIn;
  int kind;
};
void PrintTo(const ShortWaitCase& c, std::ostream* os) { *os << c.name; }

class CoreRoutineShortWait : public CoreTest, public ::testing::WithParamInterface<ShortWaitCase> {};

// The rows start the routine at different stages of a frame. Even when waits are looked at later
// in that frame, a wait begun in it must hold until the next one.
TEST_P(CoreRoutineShortWait, ResumesInTheNextFrameNeverTheSameOne) {
  const ShortWaitCase& c = GetParam();
  Frames at;
  load([&](Engine& e) {
    probeObject(e, "A").on(c.startIn, [&at, kind = c.kind](Probe& p) {
      if (p.engine().clock().frameCount() == 1) p.startRoutine(oneWait(&p.engine(), &at, kind));
    });
  });
  // The third frame leaves room for a late resume, which would show as {1, 3}.
  frames(3);
  EXPECT_EQ(at, (Frames{1, 2}));
}

INSTANTIATE_TEST_SUITE_P(CoreWaits, CoreRoutineShortWait,
                         ::testing::Values(ShortWaitCase{"NextFrameFromStart", "start", 0},
                                           ShortWaitCase{"NextFrameFromFrame", "frame", 0},
                                           ShortWaitCase{"NextFrameFromAfterFrame", "after", 0},
                                           ShortWaitCase{"ZeroSecondsFromStart", "start", 1},
                                           ShortWaitCase{"NegativeSecondsFromFixed", "fixed", 2},
                                           ShortWaitCase{"TinyWaitFromFrame", "frame", 3}),
                         [](const auto& tc) { return std::string(tc.param.name); });

Routine manyFrames(Engine* e, Frames* doneAt, int count) {
  for (int i = 0; i < count; ++i) co_await nextFrame();
  doneAt->push_back(e->clock().frameCount());
}
// Counts game time, where manyFrames counts frames. At the default frame length a second is sixty
// frames, so the two can be compared.
Routine oneSecond(Engine* e, Frames* doneAt) {
  co_await waitSeconds(1.0);
  doneAt->push_back(e->clock().frameCount());
}

TEST_F(CoreRoutine, SixtyOneFrameWaitsAndAOneSecondWaitBothTakeSixtyFrames) {
  Frames doneAt;
  load([&](Engine& e) {
    probeObject(e, "A").on("start", [&](Probe& p) {
      p.startRoutine(manyFrames(&p.engine(), &doneAt, 60));
      p.startRoutine(oneSecond(&p.engine(), &doneAt));
    });
  });
  frames(70);
  // Both start in frame 1 and end in frame 61. Rounding in the summed frame times must not cost
  // the one-second wait an extra frame.
  EXPECT_EQ(doneAt, (Frames{61, 61}));
}

TEST_F(CoreRoutine, FrozenClockStallsSecondWaitsButNotFrameWaits) {
  int ticks = 0;
  Frames doneAt;
  load([&](Engine& e) {
    probeObject(e, "A").on("start", [&](Probe& p) {
      p.startRoutine(countFrames(&ticks));
      p.startRoutine(oneSecond(&p.engine(), &doneAt));
    });
  });
  frames(1);
  engine.clock().setTimeScale(0.0f);
  frames(200);
  // One tick from the normal frame and 200 from the frozen ones.
  EXPECT_EQ(ticks, 201);
  EXPECT_TRUE(doneAt.empty());
}

// ----- What stops a routine -----

struct StopCase {
  const char* name;
  // Applied between frames, to a running routine owned by a component on the child object.
  std::function<void(GameObject& parent, GameObject& child, Component& owner)> act;
  // Left empty where nothing can be undone, as after a destroy; the test then skips the second
  // half.
  std::function<void(GameObject& parent, GameObject& child, Component& owner)> undo;
  int ticksAfterAct;  // the routine counted 3 frames before `act`
  // Equal to `ticksAfterAct` when the routine stays stopped after the undo. Three more means that
  // it never stopped.
  int ticksAfterUndo;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class CoreRoutineStop : public CoreTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(CoreRoutineStop, DeactivationAndDestructionStopForGoodDisablingDoesNot) {
  const StopCase& c = GetParam();
  int ticks = 0;
  Ref<GameObject> parent, child;
  Ref<Probe> owner;
  load([&](Engine& e) {
    parent = e.scene().createObject("P");
    child = e.scene().createObject("C", parent.get());
    // The routine is started from the start hook alone, so turning the object off and on shows
    // whether the old routine is revived or the hook runs again. The expected count of 3 rules out
    // both.
    owner = &probe(*child).on("start", [&ticks](Probe& p) { p.startRoutine(countFrames(&ticks)); });
  });
  frames(3);
  ASSERT_EQ(ticks, 3);

  c.act(*parent, *child, *owner);
  frames(3);
  EXPECT_EQ(ticks, c.ticksAfterAct);
  if (c.undo) {
    c.undo(*parent, *child, *owner);
    frames(3);
    EXPECT_EQ(ticks, c.ticksAfterUndo);
  }
  // A count still at 3 means that the routine was stopped. It must also have left the scheduler,
  // not just sit there without being resumed.
  if (c.ticksAfterAct == 3) {
    EXPECT_EQ(engine.scheduler().activeCount(), 0u);
  }
}

// Only disabling the component lets the routine run on: 3 ticks before, 6 while disabled, 9 after
// enabling. Deactivating the object or its parent ends it, and activating again does not bring it
// back.
INSTANTIATE_TEST_SUITE_P(
    CoreStops, CoreRoutineStop,
    ::testing::Values(
        StopCase{"DeactivateObject", [](GameObject&, GameObject& c, Component&) { c.setActive(false); },
                 [](GameObject&, GameObject& c, Component&) { c.setActive(true); }, 3, 3},
        StopCase{"DeactivateParent", [](GameObject& p, GameObject&, Component&) { p.setActive(false); },
                 [](GameObject& p, GameObject&, Component&) { p.setActive(true); }, 3, 3},
        StopCase{"DisableComponent", [](GameObject&, GameObject&, Component& o) { o.setEnabled(false); },
                 [](GameObject&, GameObject&, Component& o) { o.setEnabled(true); }, 6, 9},
        StopCase{"DestroyComponent", [](GameObject&, GameObject&, Component& o) { o.scene().destroy(o); }, {}, 3, 3},
        StopCase{"DestroyObject", [](GameObject&, GameObject& c, Component&) { c.scene().destroy(c); }, {}, 3, 3},
        StopCase{"DestroyParent", [](GameObject& p, GameObject&, Component&) { p.scene().destroy(p); }, {}, 3, 3},
        StopCase{"StopAll", [](GameObject&, GameObject&, Component& o) { o.stopAllRoutines(); }, {}, 3, 3}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Sets the flag as its first act, so a flag still false proves that the body was never entered.
Routine markRan(bool* ran) {
  *ran = true;
  co_return;
}

TEST_F(CoreRoutine, StartingOnAnInactiveObjectThrowsAndRunsNothing) {
  Probe* p = nullptr;
  load([&](Engine& e) {
    p = &probeObject(e, "A");
    p->gameObject().setActive(false);
  });
  bool ran = false;
  // The error comes out of startRoutine itself, to the caller. That differs from an exception
  // thrown inside a routine, which is logged.
  EXPECT_THROW(p->startRoutine(markRan(&ran)), std::logic_error);
  EXPECT_FALSE(ran);
  EXPECT_EQ(engine.scheduler().activeCount(), 0u);
}

// ----- Routines waiting for routines -----

Routine child(Engine* e, Trace* t, int frames) {
  for (int i = 0; i < frames; ++i) co_await nextFrame();
  t->push_back(stamp(e, "child-done"));
}
// With `childFrames` 0 the child is finished before startRoutine returns, so the wait is on a
// routine that has already ended.
Routine parentOf(Probe* p, Trace* t, int childFrames) {
  RoutineHandle h = p->startRoutine(child(&p->engine(), t, childFrames));
  co_await waitFor(h);
  t->push_back(stamp(&p->engine(), "parent-resumed"));
}

TEST_F(CoreRoutine, ParentResumesWhenItsChildFinishes) {
  for (int childFrames : {0, 3}) {
    Trace t;
    load(
        [&](Engine& e) {
          probeObject(e, "A").on("start",
                                 [&t, childFrames](Probe& p) { p.startRoutine(parentOf(&p, &t, childFrames)); });
        },
        "T" + std::to_string(childFrames));
    // The frame count runs on through both passes: the first scene starts in frame 1, the second
    // in frame 6. With three waits the second child is done in frame 9.
    const std::uint64_t start = engine.clock().frameCount() + 1;
    frames(5);
    const std::string doneAt = std::to_string(start + static_cast<std::uint64_t>(childFrames));
    // Parent and child share a frame number: the parent goes on in the very frame in which the
    // child ends, after it.
    EXPECT_EQ(t, (Trace{"child-done@" + doneAt, "parent-resumed@" + doneAt})) << "child waits " << childFrames;
  }
}

Routine instant(int* n) {
  ++*n;
  co_return;
}
// Each child runs to its end inside startRoutine, so every wait here is for a finished routine.
Routine awaitInstantChildren(Probe* p, int* n, int count, bool* done) {
  for (int i = 0; i < count; ++i) co_await waitFor(p->startRoutine(instant(n)));
  *done = true;
}

// If each finished child resumed its parent through a nested call, 10000 of them would pile up on
// the stack. If each wait cost a frame, the loop would not be done when the checks run.
TEST_F(CoreRoutine, AwaitingTenThousandChildrenThatFinishAtOnceNeitherSuspendsNorGrowsTheStack) {
  Probe* p = nullptr;
  load([&](Engine& e) { p = &probeObject(e, "A"); });
  int n = 0;
  bool done = false;
  // Called from the test, with no frame run before the checks below, so the whole loop has to
  // complete within this one call.
  p->startRoutine(awaitInstantChildren(p, &n, 10000, &done));
  EXPECT_EQ(n, 10000);
  EXPECT_TRUE(done) << "a finished child lets its parent go on at once";
  frames(1);
  EXPECT_EQ(engine.scheduler().activeCount(), 0u);
}

// ----- Failing routines -----

Routine failing(bool beforeFirstWait, Trace* t) {
  // Chooses where the exception surfaces: inside the startRoutine call made by the hook, or in a
  // later frame when the scheduler resumes the routine.
  if (!beforeFirstWait) co_await nextFrame();
  throw std::runtime_error("boom");
  t->push_back("past-throw");
}

TEST_F(CoreRoutine, RoutineThatThrowsIsLoggedAndEnds) {
  // Kept outside the loop because the log keeps the first pass's message: one match is expected
  // after the first pass, two after the second.
  std::size_t failures = 0;
  for (bool before : {true, false}) {
    Trace t;
    load(
        [&](Engine& e) {
          probeObject(e, "A").on("start", [&t, before](Probe& p) { p.startRoutine(failing(before, &t)); });
        },
        before ? "Before" : "After");
    const std::uint64_t first = engine.clock().frameCount() + 1;
    frames(3);
    EXPECT_EQ(loggedWith("routine of Probe on 'A' failed: boom").size(), ++failures) << (before ? "before" : "after");
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(engine.scheduler().activeCount(), 0u);
    EXPECT_EQ(engine.scene().hookErrors(), 0u) << "the routine's failure does not fail the hook that started it";
    // `first` is 1 and then 4, so this looks for the frame hook in the scene's third frame, after
    // either kind of failure.
    EXPECT_TRUE(has("A:frame@" + std::to_string(first + 2))) << "the game goes on";
  }
}

}  // namespace
}  // namespace zibbly::core_test
