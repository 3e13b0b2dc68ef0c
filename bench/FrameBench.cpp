// The cost of one headless frame of the game scene: on the menu (the course
// laid out, paused), during a run driven by the autopilot, and the same with
// the offscreen renderer drawing each frame.
#include <benchmark/benchmark.h>

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include "app/Autopilot.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/SilentAudioBackend.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/prefs/MemoryPrefStore.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/tween/TweenSystem.hpp"
#include "platform/ui/UiSystem.hpp"
#include "run/GameManager.hpp"
#include "scene/GameScene.hpp"

namespace zibbly {
namespace {

std::unique_ptr<Engine> gameEngine(bool draw) {
  auto log = std::make_shared<spdlog::logger>("bench", std::make_shared<spdlog::sinks::null_sink_mt>());
  auto e = std::make_unique<Engine>(std::make_unique<MemoryPrefStore>(), log);
  e->random().setSeed(3);
  e->addSystem(std::make_unique<PhysicsWorld>());
  e->addSystem(std::make_unique<AudioSystem>(std::make_unique<SilentAudioBackend>()));
  e->addSystem(std::make_unique<TweenSystem>());
  e->addSystem(std::make_unique<UiSystem>());
  if (draw) e->addSystem(Renderer::createOffscreen(540, 960)).attach(*e);
  registerGameScenes(*e);
  e->loadSceneNow(kGameSceneName);
  return e;
}

void BM_MenuFrame(benchmark::State& state) {
  auto e = gameEngine(false);
  for (int i = 0; i < 10; ++i) e->runFrame(1.0 / 60);
  for (auto _ : state) e->runFrame(1.0 / 60);
}
BENCHMARK(BM_MenuFrame);

// Enemies end runs; to measure late in a long climb they are kept out of it.
void withoutEnemies(Engine& e) {
  for (GameManager* gm : e.scene().liveComponents<GameManager>()) gm->settings.enemyProbability = 0;
  for (GameObject* o : e.scene().objects())
    if (o->tag().rfind("EnemyType", 0) == 0 && o->activeSelf()) o->setActive(false);
}

// A running climb: the autopilot steers; frames are measured after `warm`
// frames of play, so a second figure late in the run (many coin bands laid)
// shows whether the frame cost grows with the height climbed.
void runningFrame(benchmark::State& state, bool draw) {
  auto e = gameEngine(draw);
  Autopilot pilot;
  const long warm = state.range(0);
  auto frame = [&] {
    e->input().beginFrame();
    pilot.step(*e);
    e->runFrame(1.0 / 60);
    withoutEnemies(*e);
  };
  for (long i = 0; i < warm; ++i) frame();
  // Only the engine's frame is timed, not the autopilot's look at the course.
  for (auto _ : state) {
    state.PauseTiming();
    e->input().beginFrame();
    pilot.step(*e);
    withoutEnemies(*e);
    state.ResumeTiming();
    e->runFrame(1.0 / 60);
  }
  for (GameManager* gm : e->scene().liveComponents<GameManager>()) state.counters["over"] = gm->isGameOver ? 1 : 0;
  state.counters["objects"] = static_cast<double>(e->scene().objects().size());
  if (GameObject* p = e->scene().find("Player")) state.counters["height"] = p->position().y;
}
void BM_RunningFrame(benchmark::State& state) { runningFrame(state, false); }
void BM_RunningFrameDrawn(benchmark::State& state) { runningFrame(state, true); }
BENCHMARK(BM_RunningFrame)->Arg(600)->Arg(6000)->Arg(18000)->Iterations(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunningFrameDrawn)->Arg(600)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zibbly
