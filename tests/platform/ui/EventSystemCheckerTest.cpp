/*
 * Checks that a checker object leaves a scene with exactly one event dispatcher, whether or not
 * the scene brought its own. Scenes are built in a headless engine, run for a few frames, and then
 * the live EventSystem components are counted. The object name "EventSystem" marks a dispatcher
 * made by the checker, since those the scenes create themselves carry other names.
 */
#include <gtest/gtest.h>

#include "platform/core/KeepAcrossLoads.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/EventSystemChecker.hpp"
#include "platform/ui/StandaloneInputModule.hpp"
#include "support/TestEngine.hpp"

namespace zibbly::test {
namespace {

// ----- EventSystemChecker -----

int eventSystems(Engine& e) { return static_cast<int>(e.scene().liveComponents<EventSystem>().size()); }

TEST(EventSystemCheckerBehaviour, CreatesADispatcherOnlyWhenTheSceneHasNone) {
  for (bool sceneHasOne : {false, true}) {
    SceneEngine f;
    f.build([&](Scene& s) {
      if (sceneHasOne) s.createObject("Scene's EventSystem").addComponent<EventSystem>();
      s.createObject("checker").addComponent<EventSystemChecker>();
    });
    f.frames(3);
    EXPECT_EQ(eventSystems(f.engine), 1) << sceneHasOne;
    GameObject* made = f.engine.scene().find("EventSystem");
    EXPECT_EQ(made != nullptr, !sceneHasOne);
    // Null in the round where the scene has its own dispatcher, so the input module is examined
    // only when one was made.
    if (made) {
      ASSERT_NE(made->getComponent<StandaloneInputModule>(), nullptr);
      EXPECT_TRUE(made->getComponent<StandaloneInputModule>()->forceModuleActive);
    }
  }
}

TEST(EventSystemCheckerBehaviour, ASurvivingCheckerMakesOnePerLoadedSceneThatLacksIt) {
  SceneEngine f;
  int loads = 0;
  f.engine.registerScene("with", [](Engine& e) { e.scene().createObject("ES").addComponent<EventSystem>(); });
  f.build([&](Scene& s) {
    ++loads;
    // The builder runs again when "S" is reloaded. Creating the checker only the first time leaves
    // the surviving one as the sole checker.
    if (loads == 1) {
      GameObject& o = s.createObject("checker");
      o.addComponent<KeepAcrossLoads>();
      o.addComponent<EventSystemChecker>();
    }
  });
  f.frames(2);
  EXPECT_EQ(eventSystems(f.engine), 1);
  f.engine.loadScene("S");  // a scene without a dispatcher
  f.frames(3);
  EXPECT_EQ(eventSystems(f.engine), 1);
  f.engine.loadScene("with");  // one with its own
  f.frames(3);
  EXPECT_EQ(eventSystems(f.engine), 1);
  // No object of the made dispatcher's name is left: the earlier one went with its scene, and none
  // was added beside the scene's own.
  EXPECT_EQ(f.engine.scene().find("EventSystem"), nullptr);
}

}  // namespace
}  // namespace zibbly::test
