/*
 * Puts a platform spawner alone in a small scene and checks when clones appear, where they land
 * and which templates they come from. Each run calls start() once to register and load the scene,
 * then steps frames; start() must come first, since the counts read the loaded scene. Clones are
 * found by name in the scene's object list, not by asking the spawner.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/engine/Camera.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "run/PlatformSpawner.hpp"
#include "support/TestEngine.hpp"

namespace zibbly::test {
namespace {

// A spawner at (1.5, -2, 7) with `templates` plain templates named T0, T1, ...
struct SpawnRun : TestEngine {
  Ref<PlatformSpawner> spawner;

  void start(int templates, float rate, float xRange = 0, float yRange = 0, bool activeTemplates = true) {
    engine.registerScene("Spawn", [=, this](Engine& e) {
      Scene& s = e.scene();
      GameObject& holder = s.createObject("templates");
      // With the holder off, the templates are inactive in the hierarchy whatever their own flag
      // says; activeTemplates sets just that own flag, which the clones are expected to copy.
      holder.setActive(false);
      GameObject& o = s.createObject("Spawner");
      o.setPosition({1.5f, -2, 7});
      auto& sp = o.addComponent<PlatformSpawner>();
      sp.spawnEvery = rate;
      sp.xRange = xRange;
      sp.yRange = yRange;
      for (int i = 0; i < templates; ++i) {
        GameObject& t = s.createObject("T" + std::to_string(i), &holder);
        t.setActive(activeTemplates);
        sp.templates.push_back(Ref<GameObject>(t));
      }
      spawner = sp;
    });
    engine.loadSceneNow("Spawn");
  }
  // Clones per template name.
  std::map<std::string, int> clones() {
    std::map<std::string, int> n;
    // "(Clone)" has seven characters, so the size test asks for a template name in front of it.
    for (GameObject* o : engine.scene().objects())
      if (!o->parent() && o->name().size() > 7 && o->name().ends_with("(Clone)")) ++n[o->name()];
    return n;
  }
  int total() {
    int sum = 0;
    for (auto& [name, k] : clones()) sum += k;
    return sum;
  }
};

TEST(PlatformSpawner, WithARateOfZeroEveryFrameMakesOneClone) {
  SpawnRun r;
  r.start(1, 0);
  r.frames(5);
  EXPECT_EQ(r.total(), 5);
}

TEST(PlatformSpawner, ClonesFollowGameTimeAndStopWhileTheTimeScaleIsZero) {
  SpawnRun r;
  // 0.24 s lies between 14 frames (0.233 s) and 15 (0.25 s), so small rounding in the frame time
  // can't move a spawn to another frame.
  r.start(1, 0.24f);  // a clone every 15 frames of 1/60 s
  r.frames(61);       // one second after the start
  EXPECT_EQ(r.total(), 4);
  r.engine.clock().setTimeScale(0);
  r.frames(120);
  EXPECT_EQ(r.total(), 4);
  r.engine.clock().setTimeScale(1);
  r.frames(15);
  EXPECT_EQ(r.total(), 5);
}

TEST(PlatformSpawner, ZeroRangesPlaceEveryCloneExactlyAtTheSpawnerAtDepthZero) {
  SpawnRun r;
  r.start(1, 0);
  r.frames(3);
  for (GameObject* o : r.engine.scene().objects())
    if (o->name() == "T0(Clone)") {
      // Exact comparison works because 1.5 and -2 have exact float values and a zero range adds no
      // offset.
      EXPECT_EQ(o->position().x, 1.5f);
      EXPECT_EQ(o->position().y, -2.0f);
      EXPECT_EQ(o->position().z, 0.0f);
      EXPECT_TRUE(o->activeInHierarchy()) << "as active as its template, not its holder";
    }
}

TEST(PlatformSpawner, ClonesLandInsideTheRangesAndAnInactiveTemplateGivesInactiveClones) {
  SpawnRun r;
  r.start(1, 0, 3, 0.5f, false);
  r.frames(200);
  EXPECT_EQ(r.total(), 200);
  for (GameObject* o : r.engine.scene().objects())
    if (o->name() == "T0(Clone)") {
      EXPECT_LE(std::fabs(o->position().x - 1.5f), 3.0f);
      EXPECT_LE(std::fabs(o->position().y + 2.0f), 0.5f);
      EXPECT_FALSE(o->activeSelf());
    }
}

TEST(PlatformSpawner, EveryTemplateCanComeUpTheLastOneIncluded) {
  for (int n : {1, 2, 3}) {
    SpawnRun r;
    r.start(n, 0);
    // Enough frames that chance can't matter: with three even choices, a given template stays out
    // with probability (2/3)^300.
    r.frames(300);
    const auto counts = r.clones();
    EXPECT_EQ(static_cast<int>(counts.size()), n);
    for (int i = 0; i < n; ++i) EXPECT_GT(counts.count("T" + std::to_string(i) + "(Clone)"), 0u) << n << " templates";
  }
}

TEST(PlatformSpawner, AnEmptyListIsReportedOnceAndSpawnsNothing) {
  SpawnRun r;
  r.start(0, 0);
  r.frames(10);
  // At rate 0 a spawn is due in each of the ten frames, so a count of 1 shows that the error isn't
  // repeated.
  EXPECT_EQ(r.engine.scene().hookErrors(), 1u);
  EXPECT_EQ(r.total(), 0);
}

}  // namespace
}  // namespace zibbly::test
