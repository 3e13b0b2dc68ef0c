// Scene loading: the switch happens after the frame that asked for it, only
// new and keep-alive objects run afterwards, and global state carries over.

#include <cctype>

#include "CoreFixture.hpp"

namespace zibbly::core_test {
namespace {

// Endless, and it counts the frame it starts in. The count therefore tells in how many frames the
// routine was alive.
Routine countFrames(int* n) {
  for (;;) {
    ++*n;
    co_await nextFrame();
  }
}

// Tells an index from a scene name in the request lists. An empty text is no index. The character
// is taken as unsigned because isdigit is undefined for negative values.
bool onlyDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char ch) { return std::isdigit(ch); });
}

using CoreSceneLoad = CoreTest;

TEST_F(CoreSceneLoad, SwitchHappensAfterTheRequestingFrameEnds) {
  auto& spy = engine.addSystem(std::make_unique<RenderSpy>());
  engine.registerScene("Menu", [&](Engine& e) {
    probeObject(e, "Old").on("frame", [](Probe& p) {
      if (p.engine().clock().frameCount() == 100) p.engine().loadScene("Game");
    });
  });
  engine.registerScene("Game", [&](Engine& e) { probeObject(e, "New"); });
  engine.loadSceneNow("Menu");
  runTo(101);

  EXPECT_TRUE(has("Old:after@100"));
  EXPECT_TRUE(has("Old:overlay@100"));
  EXPECT_TRUE(spy.drewIn(100, "Old"));
  // Both happen in frame 100, so only their places in the trace show that the old scene finished
  // its frame before it was torn down.
  EXPECT_LT(at("Old:overlay@100"), at("Old:disabled@100"));
  // The old objects are gone before the new scene's builder runs, so the two scenes' objects do
  // not overlap.
  EXPECT_LT(at("Old:destroyed@100"), at("New:created@100"));
  EXPECT_EQ(hooksOf("Old").back(), "destroyed@100");
  // Created and enabled at the end of frame 100, but the start hook and the frame hooks wait for
  // frame 101.
  EXPECT_EQ(hooksOf("New"), (std::vector<std::string>{"created@100", "enabled@100", "start@101", "fixed@101",
                                                      "frame@101", "after@101", "overlay@101"}));
  EXPECT_FALSE(spy.drewIn(101, "Old"));
  EXPECT_EQ(engine.activeSceneName(), "Game");
}

TEST_F(CoreSceneLoad, KeepAliveTreeAndGlobalStateCarryOver) {
  int ticks = 0, oldTicks = 0;
  Ref<GameObject> keeper, keeperChild, old;
  engine.registerScene("Menu", [&](Engine& e) {
    Probe& k = probeObject(e, "Keeper").on("start", [&ticks](Probe& p) { p.startRoutine(countFrames(&ticks)); });
    keeper = k.gameObject();
    // Only the parent is marked keep-alive below; the child must come along because it hangs under
    // it.
    keeperChild = probeObject(e, "KeeperChild", &k.gameObject()).gameObject();
    e.scene().keepAlive(*keeper);
    old = probeObject(e, "Old")
              .on("start", [&oldTicks](Probe& p) { p.startRoutine(countFrames(&oldTicks)); })
              .gameObject();
  });
  engine.registerScene("Game", [&](Engine& e) { probeObject(e, "New"); });
  engine.loadSceneNow("Menu");
  frames(3);

  // With the scale at 0 game time stands still, so the time after the switch can be compared
  // exactly. A reset clock would show at once.
  ASSERT_TRUE(engine.clock().setTimeScale(0.0f));
  engine.random().setSeed(42);
  // A second generator with the same seed, drawn in step with the engine's. The last check
  // compares their second draws, which match only if the switch left the engine's generator alone.
  Random reference(42);
  EXPECT_EQ(engine.random().next(), reference.next());
  const double gameTime = engine.clock().timeExact();
  engine.loadScene("Game");
  frames(4);  // switch at the end of frame 4

  EXPECT_TRUE(old == nullptr);
  ASSERT_TRUE(keeper);
  ASSERT_TRUE(keeperChild);
  EXPECT_EQ(keeperChild->parent(), keeper.get());
  for (const char* who : {"Keeper", "KeeperChild"}) {
    // Frame 0, because loadSceneNow built the scene before any frame had run. A second entry would
    // mean that the object was created again.
    EXPECT_EQ(framesOf(who, "created"), (std::vector<std::uint64_t>{0})) << who;
    EXPECT_TRUE(framesOf(who, "disabled").empty()) << who << " got a hook at the switch";
    EXPECT_EQ(framesOf(who, "frame").back(), 7u) << who;
  }
  // Three frames before the request and four after it.
  EXPECT_EQ(ticks, 7) << "the keep-alive routine runs on through the switch";
  // The request is made before frame 4, but the old scene still runs that frame in full.
  EXPECT_EQ(oldTicks, 4) << "the old scene's routines end with it";
  EXPECT_EQ(engine.clock().timeScale(), 0.0f);
  EXPECT_EQ(engine.clock().timeExact(), gameTime);
  EXPECT_EQ(engine.random().next(), reference.next()) << "the generator is not reset";
}

TEST_F(CoreSceneLoad, KeepAliveObjectsStillTakeWhatTheSwitchAsksOfThem) {
  // The old scene's teardown destroys one keep-alive object; the new scene's
  // builder adds a component to another.
  Ref<GameObject> doomed, host;
  engine.registerScene("Menu", [&](Engine& e) {
    doomed = probeObject(e, "Doomed").gameObject();
    e.scene().keepAlive(*doomed);
    host = probeObject(e, "Host").gameObject();
    e.scene().keepAlive(*host);
    // Runs in the middle of the teardown, when the object to destroy is one that the switch itself
    // would keep.
    probeObject(e, "Old").on("destroyed", [&doomed](Probe& p) { p.scene().destroy(*doomed); });
  });
  // The host comes from the old scene, so its new component must get its first hooks although its
  // object is not new.
  engine.registerScene("Game", [&](Engine&) { probe(*host, "Added"); });
  engine.loadSceneNow("Menu");
  frames(2);
  engine.loadScene("Game");
  frames(2);

  EXPECT_TRUE(doomed == nullptr) << "a destroy asked for during the switch is not dropped";
  // Two frames ran before the request, so the switch falls at the end of frame 3.
  EXPECT_EQ(hooksOf("Doomed").back(), "destroyed@3");
  ASSERT_TRUE(host);
  EXPECT_EQ(hooksOf("Added"), (std::vector<std::string>{"created@3", "enabled@3", "start@4", "fixed@4", "frame@4",
                                                        "after@4", "overlay@4"}));
  EXPECT_TRUE(framesOf("Host", "enabled") == (std::vector<std::uint64_t>{0})) << "no hooks for what was already there";
}

// The requests are all made in one frame, in list order. `expected` is the scene that is active
// afterwards.
struct RequestCase {
  const char* name;
  std::vector<std::string> requests;  // scene names, or indices written as digits
  const char* expected;
  bool rebuilt;  // the scene's objects are new ones
};
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class CoreSceneLoadRequests : public CoreTest, public ::testing::WithParamInterface<RequestCase> {};

// The scenes are registered in the order Menu, Game, Shop, so the indices 0, 1 and 2 stand for
// them.
TEST_P(CoreSceneLoadRequests, LastValidRequestOfTheFrameWins) {
  const RequestCase& c = GetParam();
  for (const char* name : {"Menu", "Game", "Shop"})
    engine.registerScene(name, [this, name, &c](Engine& e) {
      Probe& p = probeObject(e, name);
      if (std::string(name) != "Menu") return;
      p.on("frame", [&c](Probe& self) {
        // A reloaded Menu gets this hook again, but from frame 3 on, so it does not repeat the
        // requests.
        if (self.engine().clock().frameCount() != 2) return;
        for (const auto& r : c.requests)
          onlyDigits(r) ? self.engine().loadScene(std::stoi(r)) : self.engine().loadScene(r);
      });
    });
  engine.loadSceneNow("Menu");
  // A reload gives an object of the same name, so the name cannot tell old from new. This
  // reference turns null when the first object is destroyed.
  Ref<GameObject> before = engine.scene().find("Menu");
  frames(3);

  EXPECT_EQ(engine.activeSceneName(), c.expected);
  ASSERT_NE(engine.scene().find(c.expected), nullptr);
  EXPECT_EQ(before == nullptr, c.rebuilt);
  // One object means that the old scene left nothing behind and that a request overruled by a
  // later one built nothing.
  EXPECT_EQ(engine.scene().objects().size(), 1u);
}

// A request that names no scene is ignored: after "Shop" and "Nowhere" the valid one still stands,
// and index 7 alone leaves Menu running with its original object.
INSTANTIATE_TEST_SUITE_P(CoreRequests, CoreSceneLoadRequests,
                         ::testing::Values(RequestCase{"LastOfTwoNames", {"Game", "Shop"}, "Shop", true},
                                           RequestCase{"ByIndex", {"1"}, "Game", true},
                                           RequestCase{"IndexThenName", {"2", "Game"}, "Game", true},
                                           RequestCase{"ReloadCurrentByIndex", {"0"}, "Menu", true},
                                           RequestCase{
                                               "UnknownNameKeepsTheEarlierRequest", {"Shop", "Nowhere"}, "Shop", true},
                                           RequestCase{"BadIndexAloneChangesNothing", {"7"}, "Menu", false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(CoreSceneLoad, UnknownSceneIsLoggedAndLoadNowThrows) {
  engine.registerScene("Menu", [](Engine&) {});
  // loadScene reports a bad name or index in the log and returns; loadSceneNow throws instead.
  engine.loadScene("Nowhere");
  engine.loadScene(-1);
  EXPECT_EQ(loggedWith("no scene named 'Nowhere'").size(), 1u);
  EXPECT_EQ(loggedWith("no scene with index -1").size(), 1u);
  EXPECT_THROW(engine.loadSceneNow("Nowhere"), std::runtime_error);

  // A pending request elsewhere does not turn a bad name into a load of that scene.
  engine.loadSceneNow("Menu");
  engine.registerScene("Game", [](Engine&) {});
  engine.loadScene("Game");
  EXPECT_THROW(engine.loadSceneNow("Nowhere"), std::runtime_error);
  // No frame has run since the request for Game, so Menu is still active: the failed call neither
  // carried that request out nor dropped the current scene.
  EXPECT_EQ(engine.activeSceneName(), "Menu");
}

}  // namespace
}  // namespace zibbly::core_test
