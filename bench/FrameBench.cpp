// The cost of one headless frame of the game scene: on the menu (the course
// laid out, paused), during a run driven by the autopilot, and the same with
// the offscreen renderer drawing each frame.
#include <benchmark/benchmark.h>

#include "platform/core/GameObject.hpp"
#include "probe/GameWorld.hpp"
#include "run/GameManager.hpp"

namespace zibbly {
namespace {

void BM_MenuFrame(benchmark::State& state) {
  bench::GameWorld w(false);
  for (int i = 0; i < 10; ++i) w.engine->runFrame(1.0 / 60);
  for (auto _ : state) w.engine->runFrame(1.0 / 60);
}
BENCHMARK(BM_MenuFrame);

// A running climb: the autopilot steers; frames are measured after `warm`
// frames of play, so a second figure late in the run (many coin bands laid)
// shows whether the frame cost grows with the height climbed. Enemies end
// runs; to measure late in a long climb they are kept out of it.
void runningFrame(benchmark::State& state, bool draw) {
  bench::GameWorld w(draw);
  Engine* e = w.engine.get();
  const long warm = state.range(0);
  for (long i = 0; i < warm; ++i) {
    w.playFrame();
    w.withoutEnemies();
  }
  // Only the engine's frame is timed, not the autopilot's look at the course.
  for (auto _ : state) {
    state.PauseTiming();
    e->input().beginFrame();
    w.pilot.step(*e);
    w.withoutEnemies();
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
