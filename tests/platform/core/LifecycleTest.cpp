// The order of the component hooks: at scene load, when an object becomes
// live in the middle of a frame, on enable/disable and (de)activation, and the
// guard that keeps one failing hook from stopping the rest of the game.

#include <stdexcept>

#include "CoreFixture.hpp"

namespace zibbly::core_test {
namespace {

using Hooks = std::vector<std::string>;

/// Runs `act` in the routine batch of frame `frame`.
Routine atFrame(Engine* e, std::uint64_t frame, std::function<void()> act) {
  while (e->clock().frameCount() < frame) co_await nextFrame();
  // A target frame that has already passed makes this run as soon as the routine first executes.
  act();
}

using CoreLifecycle = CoreTest;

// Both checks rely on creation order: A's created and enabled come before B's, and nothing is
// started until the first frame runs. A frame of 1/60 holds one fixed step, hence the single fixed
// entry per frame.
TEST_F(CoreLifecycle, LoadCallsCreatedAndEnabledOfEveryObjectBeforeAnyStart) {
  load([&](Engine& e) {
    probeObject(e, "A");
    probeObject(e, "B");
    probeObject(e, "Off").setEnabled(false);
  });
  EXPECT_EQ(trace, (Trace{"A:created@0", "A:enabled@0", "B:created@0", "B:enabled@0", "Off:created@0"}));

  frames(2);
  EXPECT_EQ(hooksOf("A"), (Hooks{"created@0", "enabled@0", "start@1", "fixed@1", "frame@1", "after@1", "overlay@1",
                                 "fixed@2", "frame@2", "after@2", "overlay@2"}));
  EXPECT_EQ(hooksOf("Off"), (Hooks{"created@0"})) << "a disabled component is created but never started";
}

// An object that becomes live during one of the frame's passes joins the next
// pass: where its start and its first frame call land depends on which pass
// made it live.
struct BecomeLiveCase {
  const char* name;
  const char* during;  // the spawner's hook, or "routine"
  bool activate;       // activate an inactive object instead of cloning one
  // The frame in which the spawner acts.
  std::uint64_t when;
  // Equal to when if an after pass is still to come in that frame, otherwise the frame after it.
  std::uint64_t startFrame;
  std::uint64_t firstFrameCall;
};
void PrintTo(const BecomeLiveCase& c, std::ostream* os) { *os << c.name; }

class CoreLifecycleBecomeLive : public CoreTest, public ::testing::WithParamInterface<BecomeLiveCase> {};

TEST_P(CoreLifecycleBecomeLive, StartsBeforeTheNextAfterFrameAndJoinsTheNextFramePass) {
  const BecomeLiveCase& c = GetParam();
  load([&](Engine& e) {
    GameObject& tmpl = e.scene().createObject("T");
    probe(tmpl);
    GameObject& idle = e.scene().createObject("I");
    probe(idle);
    idle.setActive(false);
    Probe& spawner = probeObject(e, "S");
    // Holds references by value, because the locals of the build function are gone by the time a
    // frame runs this.
    std::function<void()> act = [this, t = Ref<GameObject>(tmpl), i = Ref<GameObject>(idle), activate = c.activate] {
      if (activate)
        i->setActive(true);
      else
        engine.scene().instantiate(*t, Vec3{1.0f, 2.0f, 0.0f});
      // Written straight after the call, so an enabled entry directly before it proves that the
      // hook ran inside the call.
      trace.push_back("S:returned");
    };
    if (std::string(c.during) == "routine") {
      spawner.on("start", [act, when = c.when](Probe& p) { p.startRoutine(atFrame(&p.engine(), when, act)); });
    } else {
      // The done flag keeps it to one spawn even if the hook runs several times in a frame, as
      // fixed can. The lambda must be mutable to change its own copy of the flag.
      spawner.on(c.during, [act, when = c.when, done = false](Probe& p) mutable {
        if (done || p.engine().clock().frameCount() != when) return;
        done = true;
        act();
      });
    }
  });
  // Two more frames cover the latest first frame call in the table, which is when + 1.
  runTo(c.when + 2);

  const std::string who = c.activate ? "I" : "T(Clone)";
  const std::string when = std::to_string(c.when);
  const Hooks hooks = hooksOf(who);
  // Guards the three index reads below.
  ASSERT_GE(hooks.size(), 3u);
  EXPECT_EQ(hooks[0], "created@" + when) << "nothing reaches the object before it is live";
  EXPECT_EQ(hooks[1], "enabled@" + when);
  EXPECT_EQ(hooks[2], "start@" + std::to_string(c.startFrame));
  // created and enabled run inside the clone or activate call.
  EXPECT_EQ(at(who + ":created@" + when) + 1, at(who + ":enabled@" + when));
  EXPECT_EQ(at(who + ":enabled@" + when) + 1, at("S:returned"));
  const std::string start = who + ":start@" + std::to_string(c.startFrame);
  EXPECT_LT(at(start), at("S:after@" + std::to_string(c.startFrame)));
  const auto frameCalls = framesOf(who, "frame");
  ASSERT_FALSE(frameCalls.empty());
  EXPECT_EQ(frameCalls.front(), c.firstFrameCall);
}

// A clone made in the fixed pass of frame 5 starts in time for that frame's frame pass. One made
// in the frame pass or by a routine still starts in frame 5, before the after pass, but gets its
// first frame call in 6. From the after or overlay pass on, the start itself moves to 6.
INSTANTIATE_TEST_SUITE_P(CorePasses, CoreLifecycleBecomeLive,
                         ::testing::Values(BecomeLiveCase{"CloneDuringFrame", "frame", false, 5, 5, 6},
                                           BecomeLiveCase{"CloneDuringFixed", "fixed", false, 5, 5, 5},
                                           BecomeLiveCase{"CloneDuringAfterFrame", "after", false, 5, 6, 6},
                                           BecomeLiveCase{"CloneDuringOverlay", "overlay", false, 5, 6, 6},
                                           BecomeLiveCase{"CloneFromRoutine", "routine", false, 5, 5, 6},
                                           BecomeLiveCase{"ActivateFromRoutine", "routine", true, 9, 9, 10}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Disabling in start takes effect at once: frame 1 brings no fixed, frame, after or overlay call.
// Enabling again later resumes the calls without a second start.
TEST_F(CoreLifecycle, ComponentDisablingItselfInStartIsNeverStartedAgain) {
  Probe* p = nullptr;
  load([&](Engine& e) { p = &probeObject(e, "A").on("start", [](Probe& self) { self.setEnabled(false); }); });
  frames(3);
  EXPECT_EQ(hooksOf("A"), (Hooks{"created@0", "enabled@0", "start@1", "disabled@1"}));

  p->setEnabled(true);
  EXPECT_TRUE(has("A:enabled@3")) << "enabled runs inside the call";
  frames(2);
  EXPECT_EQ(framesOf("A", "start"), (std::vector<std::uint64_t>{1}));
  EXPECT_EQ(framesOf("A", "frame"), (std::vector<std::uint64_t>{4, 5}));
}

// Each object has a flag of its own, and it is live only if its parents are active too. Switching
// P changes what C receives while C's own flag stays set, and Off stays silent because its own
// flag is clear.
TEST_F(CoreLifecycle, DeactivatingAParentDisablesTheSubtreeWithoutTouchingChildFlags) {
  GameObject* parent = nullptr;
  GameObject* child = nullptr;
  load([&](Engine& e) {
    parent = &e.scene().createObject("P");
    probe(*parent);
    child = &e.scene().createObject("C", parent);
    probe(*child);
    GameObject& off = e.scene().createObject("Off", parent);
    probe(off);
    off.setActive(false);
  });
  frames(2);
  trace.clear();

  parent->setActive(false);
  // The parent is notified before the child, both inside setActive and in the same order when
  // activated again.
  EXPECT_EQ(trace, (Trace{"P:disabled@2", "C:disabled@2"}));
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  frames(2);
  EXPECT_EQ(trace.size(), 2u) << "an inactive subtree gets no calls";

  parent->setActive(true);
  EXPECT_EQ(trace, (Trace{"P:disabled@2", "C:disabled@2", "P:enabled@4", "C:enabled@4"}));
  frames(1);
  EXPECT_EQ(framesOf("C", "frame"), (std::vector<std::uint64_t>{5}));
  EXPECT_TRUE(framesOf("C", "start").empty()) << "start runs once per lifetime";
  EXPECT_TRUE(hooksOf("Off").empty()) << "a child inactive itself stays out";
}

// Disabled and destroyed are owed only to a component that was created. NChild has its own flag
// set, but its inactive parent keeps it from ever being created.
TEST_F(CoreLifecycle, NeverActiveObjectGetsNoHooksEvenWhenDestroyed) {
  Ref<GameObject> never;
  load([&](Engine& e) {
    GameObject& n = e.scene().createObject("N");
    probe(n);
    probeObject(e, "NChild", &n);
    n.setActive(false);
    never = n;
  });
  frames(2);
  engine.scene().destroy(*never);
  // The destroy was requested between frames, so a frame has to run before the reference reads as
  // missing.
  frames(1);
  EXPECT_TRUE(never == nullptr);
  EXPECT_TRUE(hooksOf("N").empty());
  EXPECT_TRUE(hooksOf("NChild").empty());
}

TEST_F(CoreLifecycle, ComponentAddedAtRuntimeIsCreatedAtOnceOnlyOnAnActiveObject) {
  GameObject* active = nullptr;
  GameObject* inactive = nullptr;
  load([&](Engine& e) {
    active = &e.scene().createObject("A");
    inactive = &e.scene().createObject("B");
    inactive->setActive(false);
  });
  frames(1);

  // On a live object the hooks run inside addComponent, so the trace can be read without running a
  // frame. Start waits for the next one, frame 2.
  probe(*active, "A1");
  EXPECT_EQ(trace, (Trace{"A1:created@1", "A1:enabled@1"}));
  probe(*inactive, "B1");
  EXPECT_EQ(trace.size(), 2u);

  frames(1);
  EXPECT_EQ(framesOf("A1", "start"), (std::vector<std::uint64_t>{2}));
  // B1 was added silently in frame 1; its created and enabled hooks run here, under the current
  // frame number.
  inactive->setActive(true);
  EXPECT_TRUE(has("B1:created@2"));
  EXPECT_TRUE(has("B1:enabled@2"));
}

// ----- The hook guard -----

struct GuardCase {
  const char* name;
  // The name used by Probe, which can differ from the one in the log: "after" here is
  // "after-frame" there.
  const char* probeHook;
  const char* engineHookName;  // as the log line names it
  // A plain function, so the test can call it once by itself and again from inside the hook.
  void (*fail)();
  // Three for a hook that runs each frame, one for start and created, which are not tried again
  // after failing.
  std::uint64_t errorsAfterThreeFrames;
};
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

void derefMissing() {
  Ref<GameObject> gone;
  (void)gone->name();
}
// Uses at() because it throws on a bad index, where operator[] would be undefined and give the
// guard nothing to catch.
void indexOutOfRange() {
  std::vector<int> v{1, 2};
  (void)v.at(3);
}

class CoreHookGuard : public CoreTest, public ::testing::WithParamInterface<GuardCase> {};

// Runs the failure outside the engine first to learn its message, then has the probe Bad fail the
// same way in one hook, next to a healthy probe Good.
TEST_P(CoreHookGuard, FailingHookIsLoggedAndCountedAndTheGameGoesOn) {
  const GuardCase& c = GetParam();
  std::string what;
  try {
    c.fail();
  } catch (const std::exception& e) {
    what = e.what();
  }
  // An empty text would mean that nothing was thrown, and the log comparison below would lose its
  // point.
  ASSERT_FALSE(what.empty());

  load([&](Engine& e) {
    probeObject(e, "Bad").on(c.probeHook, [this, fail = c.fail](Probe&) {
      fail();
      trace.push_back("Bad:past-throw");
    });
    probeObject(e, "Good");
  });
  frames(3);

  EXPECT_EQ(engine.scene().hookErrors(), c.errorsAfterThreeFrames);
  EXPECT_FALSE(has("Bad:past-throw")) << "the exception ends the hook";
  EXPECT_EQ(framesOf("Good", "frame"), (std::vector<std::uint64_t>{1, 2, 3})) << "the others still run";
  // Overlay is a hook that no case makes fail, so it can be checked for each of them, even when
  // created or start threw.
  EXPECT_EQ(framesOf("Bad", "overlay"), (std::vector<std::uint64_t>{1, 2, 3}))
      << "the failing one keeps its other hooks";
  const std::string line = std::string(c.engineHookName) + " hook of Probe on 'Bad' failed: " + what;
  // Expects one log line per counted error, so repeated failures are neither merged nor dropped.
  EXPECT_EQ(loggedWith(line).size(), c.errorsAfterThreeFrames) << line;
}

// The cases pair two kinds of exception with hooks that repeat and hooks that run once.
INSTANTIATE_TEST_SUITE_P(CoreFailures, CoreHookGuard,
                         ::testing::Values(GuardCase{"MissingRefInFrame", "frame", "frame", derefMissing, 3},
                                           GuardCase{"IndexInAfterFrame", "after", "after-frame", indexOutOfRange, 3},
                                           GuardCase{"MissingRefInStart", "start", "start", derefMissing, 1},
                                           GuardCase{"IndexInCreated", "created", "created", indexOutOfRange, 1}),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace zibbly::core_test
