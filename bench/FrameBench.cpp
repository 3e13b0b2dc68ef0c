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
#include "scene/InGaneScene.hpp"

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

// A running climb: the autopilot steers; frames are measured after `warm`
// frames of play, so a second figure late in the run shows whether the frame
// cost grows with the height climbed.
void runningFrame(benchmark::State& state, bool draw) {
  auto e = gameEngine(draw);
  Autopilot pilot;
  const long warm = state.range(0);
  for (long i = 0; i < warm; ++i) {
    e->input().beginFrame();
    pilot.step(*e);
    e->runFrame(1.0 / 60);
  }
  for (auto _ : state) {
    e->input().beginFrame();
    pilot.step(*e);
    e->runFrame(1.0 / 60);
  }
  state.counters["objects"] = static_cast<double>(e->scene().objects().size());
  if (GameObject* p = e->scene().find("Player")) state.counters["height"] = p->position().y;
}
void BM_RunningFrame(benchmark::State& state) { runningFrame(state, false); }
void BM_RunningFrameDrawn(benchmark::State& state) { runningFrame(state, true); }
BENCHMARK(BM_RunningFrame)->Arg(120)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunningFrameDrawn)->Arg(120)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zibbly


