// Deferred destruction: what a destroyed object still is until the end of the
// pass that asked for it, what it is afterwards, and the timed variant.

#include "CoreFixture.hpp"

namespace zibbly::core_test {
namespace {

using Hooks = std::vector<std::string>;

// Takes act by value, so the callable lives in the coroutine's own frame across the waits; a
// reference could dangle. If the frame has already been reached, it acts without waiting.
Routine atFrame(Engine* e, std::uint64_t frame, std::function<void()> act) {
  while (e->clock().frameCount() < frame) co_await nextFrame();
  act();
}

using CoreDestroy = CoreTest;

// A requests the destroy in the frame pass of frame 3, and C, created after B, looks at the
// reference later in the same pass. The teardown must then come between that pass and the after
// pass.
TEST_F(CoreDestroy, DestroyedObjectStaysUsableToTheEndOfThePassThenReadsAsMissing) {
  Ref<GameObject> b;
  Ref<Probe> bProbe;
  auto& spy = engine.addSystem(std::make_unique<RenderSpy>());
  load([&](Engine& e) {
    probeObject(e, "A").on("frame", [&](Probe& p) {
      if (p.engine().clock().frameCount() != 3) return;
      // Only marks B: the next line can still dereference it and read destroyPending.
      p.scene().destroy(*b);
      if (b && b->name() == "B" && b->destroyPending()) trace.push_back("A:b-usable");
    });
    bProbe = &probeObject(e, "B");
    b = bProbe->gameObject();
    probeObject(e, "C").on("frame", [&](Probe& p) {
      if (p.engine().clock().frameCount() == 3 && b != nullptr) trace.push_back("C:b-still-there");
    });
  });
  frames(4);

  EXPECT_TRUE(has("A:b-usable"));
  EXPECT_TRUE(has("C:b-still-there")) << "not missing until the end of the pass";
  EXPECT_LT(at("B:disabled@3"), at("B:destroyed@3"));
  EXPECT_LT(at("B:destroyed@3"), at("A:after@3"));
  EXPECT_EQ(hooksOf("B").back(), "destroyed@3") << "no calls after the teardown";
  // Drawing comes after the frame pass, so B is last drawn in frame 2.
  EXPECT_TRUE(spy.drewIn(2, "B"));
  EXPECT_FALSE(spy.drewIn(3, "B"));

  // A reference to a torn-down target compares equal to null and tests false, but dereferencing it
  // throws instead of returning a stale pointer. This holds for references to objects and to
  // components.
  EXPECT_TRUE(b == nullptr);
  EXPECT_FALSE(b);
  EXPECT_TRUE(bProbe == nullptr);
  EXPECT_THROW((void)b->name(), MissingReferenceError);
  EXPECT_THROW((void)*bProbe, MissingReferenceError);
  EXPECT_EQ(engine.scene().find("B"), nullptr);
}

// Whichever pass asks for a destroy, the target is torn down when that pass
// ends and gets nothing from the next one.
struct PassCase {
  const char* name;
  // Picks the pass that asks for the destroy.
  const char* requestIn;   // the requester's hook, or "routine"
  const char* activateIn;  // when set, the requester starts inactive and is activated in this hook of frame 3
  std::uint64_t frame;
  // The Overlay case uses "none", which is not a hook name, because no later pass of that frame is
  // left to check.
  const char* nextPass;  // the hook the target must not receive in that frame
};
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class CoreDestroyPass : public CoreTest, public ::testing::WithParamInterface<PassCase> {};

// Req asks for the destroy of Tgt in the chosen pass. In the two cases with activateIn, Switch
// wakes Req during frame 3, so that its start runs between two passes of that frame and the
// destroy is requested from there.
TEST_P(CoreDestroyPass, TargetIsTornDownBeforeTheNextPass) {
  const PassCase& c = GetParam();
  Ref<GameObject> target;
  load([&](Engine& e) {
    target = probeObject(e, "Tgt").gameObject();
    // Dereferences the target, which throws once it is gone, so each case must trigger this only
    // once. Capturing target by reference is sound because it outlives the frames run below.
    std::function<void()> kill = [this, &target] { engine.scene().destroy(*target); };
    Probe& req = probeObject(e, "Req");
    const std::string hook = c.requestIn;
    if (hook == "routine") {
      req.on("start", [kill, f = c.frame](Probe& p) { p.startRoutine(atFrame(&p.engine(), f, kill)); });
    } else {
      req.on(hook, [kill, f = c.frame, hook](Probe& p) {
        // Start runs once per component, so it needs no frame check. The other hooks repeat each
        // frame and act only in the chosen one.
        if (hook == "start" || p.engine().clock().frameCount() == f) kill();
      });
    }
    if (c.activateIn) {
      // Done while the scene is still being built, so Req gets no start until Switch activates it.
      req.gameObject().setActive(false);
      probeObject(e, "Switch").on(c.activateIn, [r = Ref<GameObject>(req.gameObject()), f = c.frame](Probe& p) {
        if (p.engine().clock().frameCount() == f && r) r->setActive(true);
      });
    }
  });
  runTo(c.frame + 1);

  const std::string f = std::to_string(c.frame);
  EXPECT_TRUE(has("Tgt:disabled@" + f));
  EXPECT_TRUE(has("Tgt:destroyed@" + f));
  EXPECT_FALSE(has("Tgt:" + std::string(c.nextPass) + "@" + f)) << "called after it was torn down";
  EXPECT_TRUE(target == nullptr);
}

// In StartBeforeFrame, Switch activates Req in the fixed pass of frame 3. Req's start then runs
// ahead of the frame pass and destroys Tgt, which must not see frame@3.
INSTANTIATE_TEST_SUITE_P(CorePasses, CoreDestroyPass,
                         ::testing::Values(PassCase{"FirstStart", "start", nullptr, 1, "fixed"},
                                           PassCase{"StartBeforeFrame", "start", "fixed", 3, "frame"},
                                           PassCase{"StartBeforeAfterFrame", "start", "frame", 3, "after"},
                                           PassCase{"Fixed", "fixed", nullptr, 3, "frame"},
                                           PassCase{"Frame", "frame", nullptr, 3, "after"},
                                           PassCase{"Routine", "routine", nullptr, 3, "after"},
                                           PassCase{"AfterFrame", "after", nullptr, 3, "overlay"},
                                           PassCase{"Overlay", "overlay", nullptr, 3, "none"}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Requested at game time 1.0 with a delay of 0.5, the destroy is due at 1.5, which the fifteenth
// frame of 0.1 reaches. Routines run between the frame and after passes, so X still gets the first
// and misses the second.
TEST_F(CoreDestroy, TimedDestroyFiresInTheRoutinePassThatReachesItsTime) {
  Ref<GameObject> x;
  load([&](Engine& e) { x = probeObject(e, "X").gameObject(); });
  frames(10, 0.1);  // game time 1.0
  engine.scene().destroy(*x, 0.5);
  engine.scene().destroy(*x, 0.5);  // asking twice is harmless
  frames(10, 0.1);

  // A single entry also shows that the second request did not cause a second teardown.
  EXPECT_EQ(framesOf("X", "destroyed"), (std::vector<std::uint64_t>{15}));
  EXPECT_TRUE(has("X:frame@15")) << "fires after the frame pass";
  EXPECT_FALSE(has("X:after@15"));
  EXPECT_TRUE(x == nullptr);
}

// The delay counts game time. It is due at 1.2, and the frozen frames 11 to 60 leave the clock at
// 1.0. Frame 61 brings it to 1.1 and frame 62 to 1.2.
TEST_F(CoreDestroy, TimedDestroyWaitsWhileTimeIsFrozen) {
  Ref<GameObject> x;
  load([&](Engine& e) { x = probeObject(e, "X").gameObject(); });
  frames(10, 0.1);
  engine.scene().destroy(*x, 0.2);
  ASSERT_TRUE(engine.clock().setTimeScale(0.0f));
  frames(50, 0.1);
  EXPECT_TRUE(x != nullptr);
  EXPECT_TRUE(framesOf("X", "destroyed").empty());

  engine.clock().setTimeScale(1.0f);
  frames(3, 0.1);
  EXPECT_EQ(framesOf("X", "destroyed"), (std::vector<std::uint64_t>{62}));
}

TEST_F(CoreDestroy, TimedDestroyWithNoDelayIsAPlainDestroy) {
  for (double t : {0.0, -1.0}) {
    Ref<GameObject> x;
    // Each delay gets a scene name of its own, since load registers the name again on each call.
    load([&](Engine& e) { x = e.scene().createObject("X"); }, "T" + std::to_string(t));
    engine.scene().destroy(*x, t);
    frames(1);
    EXPECT_TRUE(x == nullptr) << "delay " << t;
  }
}

TEST_F(CoreDestroy, ObjectDestroyedDuringCreatedIsNeverStarted) {
  load([&](Engine& e) {
    // At load: destroys itself in created.
    probeObject(e, "D").on("created", [](Probe& p) { p.scene().destroy(p.gameObject()); });
    // Cloned in frame 2: only the clone destroys itself.
    probeObject(e, "T").on("created", [](Probe& p) {
      // The clone copies this action too, so the name check is what spares the template and lets
      // it survive to be cloned in frame 2.
      if (p.gameObject().name() != "T") p.scene().destroy(p.gameObject());
    });
    probeObject(e, "S").on("frame", [](Probe& p) {
      if (p.engine().clock().frameCount() == 2) p.scene().instantiate(*p.scene().find("T"), Vec3{});
    });
  });
  frames(4);

  // Enabled still runs after the request, and the teardown follows within the load itself, at
  // frame 0, without waiting for the first frame.
  const Hooks torn{"created@0", "enabled@0", "disabled@0", "destroyed@0"};
  EXPECT_EQ(hooksOf("D"), torn);
  EXPECT_EQ(hooksOf("T(Clone)"), (Hooks{"created@2", "enabled@2", "disabled@2", "destroyed@2"}));
}

// A handle pairs a slot with a generation. Once the slot is taken again, only the generation tells
// the new object from the old one.
TEST_F(CoreDestroy, ReusedHandleSlotDoesNotBringAnOldReferenceBack) {
  load([](Engine&) {});
  Ref<GameObject> old = engine.scene().createObject("Old");
  // Copied before the destroy, to compare with the reused slot later.
  const HandleId oldId = old.id();
  engine.scene().destroy(*old);
  frames(1);
  ASSERT_TRUE(old == nullptr);

  Ref<GameObject> reuser;
  // Creates objects until one lands in the freed slot, so the test does not depend on the order in
  // which slots are handed out.
  for (int i = 0; i < 1000 && !reuser; ++i) {
    GameObject& o = engine.scene().createObject("New");
    if (o.handle().slot == oldId.slot) reuser = o;
  }
  ASSERT_TRUE(reuser) << "the freed slot was never reused";
  EXPECT_NE(reuser.id().gen, oldId.gen);
  EXPECT_TRUE(old == nullptr);
  EXPECT_FALSE(old == reuser);
}

TEST_F(CoreDestroy, DestroyingAComponentLeavesItsObjectAndSiblings) {
  Ref<Probe> doomed;
  Ref<GameObject> obj;
  load([&](Engine& e) {
    GameObject& o = e.scene().createObject("O");
    obj = o;
    doomed = &probe(o, "Doomed");
    probe(o, "Sibling");
  });
  frames(1);
  // Asked for between frames, while the clock still shows 1; the teardown is carried out during
  // frame 2, as the trace shows.
  engine.scene().destroy(*doomed);
  frames(2);

  EXPECT_TRUE(doomed == nullptr);
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->components().size(), 1u);
  EXPECT_EQ(hooksOf("Doomed").back(), "destroyed@2");
  EXPECT_EQ(framesOf("Sibling", "frame"), (std::vector<std::uint64_t>{1, 2, 3}));
}

TEST_F(CoreDestroy, TeardownHookMayDestroyAComponentOfTheDyingObject) {
  // The first probe's destroyed hook asks for its sibling's destroy while the
  // whole object is being torn down.
  Ref<GameObject> obj;
  // The hook walks the component list while calling destroy on its entries, so destroy must not
  // remove them from that list on the spot.
  load([&](Engine& e) {
    GameObject& o = e.scene().createObject("O");
    obj = o;
    probe(o, "First").on("destroyed", [](Probe& p) {
      for (auto& c : p.gameObject().components())
        if (c.get() != &p) p.scene().destroy(*c);
    });
    probe(o, "Second");
  });
  frames(1);
  engine.scene().destroy(*obj);
  frames(2);

  EXPECT_TRUE(obj == nullptr);
  EXPECT_EQ(hooksOf("Second").back(), "destroyed@2");
  // Second is reached by the object's teardown and by the hook's request, yet its destroyed hook
  // must run just once.
  EXPECT_EQ(framesOf("Second", "destroyed").size(), 1u);
}

}  // namespace
}  // namespace zibbly::core_test
