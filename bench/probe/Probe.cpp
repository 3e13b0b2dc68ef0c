// Measurement probes for bench/run.sh. Each mode runs one piece of work a
// number of times; under `valgrind --tool=callgrind --instr-atstart=no
// --collect-atstart=no`
// only the measured piece is collected (callgrind's client requests), so the
// instruction count divided by the count printed here is the cost of one.
// Run natively, each mode also prints the median, quartiles and mean of
// the piece's wall time.
//
//   zibbly_probe frames WARM COUNT engine|autopilot|box2d [SEED]
//                                                     headless running frames after WARM frames of play;
//                                                     box2d: only Box2D's own steps of the game's world
//                                                     (under --toggle-collect='b2World::Step(float, int, int)');
//                                                     SEED: the course's random seed (default 3)
//   zibbly_probe bare STEPS STATICS                   the bare Box2D course with that many static triggers
//   zibbly_probe draw running|menu WARM COUNT game|floor|list|cost
//                                                     drawn 540 x 960 frames, or the floor of what they show,
//                                                     or the list of the next frame's draws (cost: with the
//                                                     wall time of each drawn again alone)
//   zibbly_probe census WARM [SEED]                   what the game's Box2D world holds after WARM frames
//   zibbly_probe memory MINUTES                       memory in use each minute of game time, playing
//                                                     (enemies and all) and restarting after each run
#include <box2d/box2d.h>
#include <malloc.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "DrawLog.hpp"
#include "GameWorld.hpp"
#include "bare/BareCourse.hpp"
#include "platform/input/InputEvent.hpp"
#include "platform/input/InputEventLog.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/render/Renderer.hpp"
#include "run/GameManager.hpp"

namespace zibbly::bench {
namespace {

using Clock = std::chrono::steady_clock;

/// Collects callgrind's counts and the wall time of each measured piece.
class Meter {
 public:
  template <class F>
  void measure(F&& piece) {
    if (micros_.empty()) CALLGRIND_START_INSTRUMENTATION;  // under --instr-atstart=no, the set-up runs faster
    CALLGRIND_TOGGLE_COLLECT;
    const auto t0 = Clock::now();
    piece();
    const auto t1 = Clock::now();
    CALLGRIND_TOGGLE_COLLECT;
    micros_.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  void print(const char* unit, double perPiece = 1.0) {
    std::sort(micros_.begin(), micros_.end());
    auto at = [&](double q) {
      return micros_.empty() ? 0.0 : micros_[static_cast<std::size_t>(q * static_cast<double>(micros_.size() - 1))];
    };
    double sum = 0.0;
    for (double us : micros_) sum += us;
    const double mean = micros_.empty() ? 0.0 : sum / static_cast<double>(micros_.size());
    std::printf(
        "count=%zu\nunit=%s\nper_piece=%g\nwall_us_median=%.3f\nwall_us_p25=%.3f\nwall_us_p75=%.3f\n"
        "wall_us_mean=%.3f\n",
        micros_.size(), unit, perPiece, at(0.5), at(0.25), at(0.75), mean);
  }

 private:
  std::vector<double> micros_;
};

long arg(char** argv, int i) { return std::strtol(argv[i], nullptr, 10); }

int frames(long warm, long count, const std::string& part, std::uint32_t seed) {
  GameWorld w(false, seed);
  w.startRun();
  for (long i = 0; i < warm; ++i) {
    w.playFrame();
    w.withoutEnemies();
  }
  Meter m;
  const std::uint64_t stepsBefore = w.counter->steps;
  // "box2d": callgrind collects inside b2World::Step alone (--toggle-collect).
  if (part == "box2d") CALLGRIND_START_INSTRUMENTATION;
  for (long i = 0; i < count; ++i) {
    w.engine->input().beginFrame();
    if (part == "autopilot")
      m.measure([&] { w.pilot.step(*w.engine); });
    else
      w.pilot.step(*w.engine);
    if (part == "engine")
      m.measure([&] { w.engine->runFrame(1.0 / 60); });
    else
      w.engine->runFrame(1.0 / 60);
    w.withoutEnemies();
  }
  const double steps = static_cast<double>(w.counter->steps - stepsBefore);
  if (part == "box2d") CALLGRIND_STOP_INSTRUMENTATION;
  m.print("frame");
  if (part == "box2d") std::printf("frames=%ld\n", count);
  std::printf("steps_per_frame=%.4f\nrunning=%d\ntime_scale=%.3f\n", steps / static_cast<double>(count),
              w.running() ? 1 : 0, static_cast<double>(w.engine->clock().timeScale()));
  if (GameObject* p = w.engine->scene().find("Player"))
    std::printf("height=%.1f\n", static_cast<double>(p->position().y));
  return w.running() ? 0 : 1;
}

int bare(long steps, long statics) {
  BareCourse course(static_cast<int>(statics));
  Meter m;
  for (long i = 0; i < steps; ++i) m.measure([&] { course.step(); });
  m.print("step");
  std::printf("bodies=%d\ncontacts=%d\nbounces=%ld\n", course.bodyCount(), course.contactCount(), course.bounces());
  return 0;
}

int census(long warm, std::uint32_t seed) {
  GameWorld w(false, seed);
  w.startRun();
  for (long i = 0; i < warm; ++i) {
    w.playFrame();
    w.withoutEnemies();
  }
  b2World& world = w.engine->system<PhysicsWorld>()->box2d();
  int byType[3][2] = {};
  int sensors = 0, solids = 0, masked = 0;
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    byType[b->GetType()][b->IsEnabled() ? 1 : 0]++;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      (f->IsSensor() ? sensors : solids)++;
      if (f->GetFilterData().maskBits == 0) ++masked;
    }
  }
  std::printf("statics=%d\n", byType[0][1]);
  std::printf("static=%d/%d kinematic=%d/%d dynamic=%d/%d (enabled/all)\n", byType[0][1], byType[0][0] + byType[0][1],
              byType[1][1], byType[1][0] + byType[1][1], byType[2][1], byType[2][0] + byType[2][1]);
  std::printf("sensors=%d solids=%d masked=%d contacts=%d\n", sensors, solids, masked, world.GetContactCount());
  std::map<std::string, int> names;
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      const auto bits = static_cast<std::uint64_t>(f->GetUserData().pointer);
      auto* obj = HandleTable::instance().resolve(
          HandleId{static_cast<std::uint32_t>(bits >> 32), static_cast<std::uint32_t>(bits)});
      std::string n = obj ? static_cast<Component*>(obj)->gameObject().name() : "?";
      n = n.substr(0, n.find_first_of("0123456789("));
      names[n + (b->GetType() == b2_staticBody ? "/static" : "/dynamic")]++;
    }
  for (auto& [n, c] : names) std::printf("  %s %d\n", n.c_str(), c);
  return 0;
}

int draw(const std::string& screen, long warm, long count, const std::string& part) {
  GameWorld w(true);
  if (screen == "running") w.startRun();
  for (long i = 0; i < warm; ++i) {
    if (screen == "running") {
      w.playFrame();
      w.withoutEnemies();
    } else {
      w.engine->input().beginFrame();
      w.engine->runFrame(1.0 / 60);
    }
  }
  if ((screen == "running") != w.running()) {
    std::fprintf(stderr, "zibbly_probe: the game is not on the %s screen\n", screen.c_str());
    return 1;
  }
  DrawLog& log = DrawLog::instance();
  auto frame = [&] {
    if (screen == "running") {
      w.engine->input().beginFrame();
      w.pilot.step(*w.engine);
    } else {
      w.engine->input().beginFrame();
    }
  };
  Meter m;
  if (part == "game") {
    for (long i = 0; i < count; ++i) {
      frame();
      m.measure([&] { w.engine->runFrame(1.0 / 60); });
      if (screen == "running") w.withoutEnemies();
    }
    m.print("frame");
    return 0;
  }
  // The floor of the frame that comes next.
  frame();
  log.recording = true;
  w.engine->runFrame(1.0 / 60);
  log.recording = false;
  const std::vector<DrawCall> shown = log.visible();
  if (part == "cost") {
    // Each call drawn again on its own, 200 times: its wall time each.
    SDL_Renderer* r = w.engine->system<Renderer>()->sdlRenderer();
    for (const DrawCall& c : log.calls) {
      const auto t0 = Clock::now();
      for (int i = 0; i < 200; ++i) {
        if (c.kind == DrawCall::Kind::Copy) {
          SDL_SetTextureBlendMode(c.texture, c.blend);
          SDL_SetTextureColorMod(c.texture, c.mod.r, c.mod.g, c.mod.b);
          SDL_SetTextureAlphaMod(c.texture, c.mod.a);
          __real_SDL_RenderCopy(r, c.texture, c.hasSrc ? &c.src : nullptr, &c.unclipped);
        } else {
          SDL_SetRenderDrawBlendMode(r, c.blend);
          SDL_SetRenderDrawColor(r, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
          __real_SDL_RenderFillRect(r, &c.unclipped);
        }
        SDL_RenderFlush(r);
      }
      const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / 200;
      std::printf("%8.1f us  %s %4d,%4d %4dx%-4d %5.1f ns/px\n", us, c.kind == DrawCall::Kind::Copy ? "copy" : "fill",
                  c.dest.x, c.dest.y, c.dest.w, c.dest.h, us * 1000 / std::max(1, c.dest.w * c.dest.h));
    }
    return 0;
  }
  if (part == "list") {
    for (const DrawCall& c : log.calls)
      std::printf("%s %4d,%4d %4dx%-4d src %4dx%-4d%s%s%s%s\n", c.kind == DrawCall::Kind::Copy ? "copy" : "fill",
                  c.dest.x, c.dest.y, c.dest.w, c.dest.h, c.srcW, c.srcH, c.opaque ? " opaque" : "",
                  c.blends ? " blends" : "", c.scaled ? " scaled" : "",
                  (c.mod.r & c.mod.g & c.mod.b & c.mod.a) == 255 ? "" : " modulated");
    return 0;
  }
  FloorReplay floor(w.engine->system<Renderer>()->sdlRenderer(), log.targetW, log.targetH, shown);
  for (long i = 0; i < count; ++i) m.measure([&] { floor.drawFloor(); });
  m.print("frame");
  std::printf("draws=%zu\nvisible_draws=%zu\nvisible_pixels=%ld\n", log.calls.size(), shown.size(), floor.pixels());
  return 0;
}

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

/// Presses a button of the interface through the pointer, as a player does.
void press(GameWorld& w, const char* name) {
  Engine& e = *w.engine;
  InputEventLog log;
  for (int i = 0; i < 120; ++i) {
    e.input().beginFrame();
    if (auto at = e.locate(name)) {
      log.feed(e.input(), InputEvent::pointerDown(*at));
      e.runFrame(1.0 / 60);
      e.input().beginFrame();
      log.feed(e.input(), InputEvent::pointerUp(*at));
      e.runFrame(1.0 / 60);
      return;
    }
    e.runFrame(1.0 / 60);
  }
}

int memory(long minutes) {
  GameWorld w(false);
  w.startRun(false);
  const double start = w.engine->clock().timeExact();
  long restarts = 0;
  for (long minute = 1; minute <= minutes; ++minute) {
    while (w.engine->clock().timeExact() - start < 60.0 * static_cast<double>(minute)) {
      w.playFrame();
      // A fall or an enemy ends the run: straight into a new one from the
      // game-over panel, with a fresh autopilot.
      if (!w.running()) {
        ++restarts;
        press(w, "restartBtn");
        w.pilot = Autopilot{};
        w.startRun(false);
        std::printf("restart=%ld heap_kb=%zu objects=%zu\n", restarts, mallinfo2().uordblks / 1024,
                    w.engine->scene().objects().size());
      }
    }
    const GameObject* player = w.engine->scene().find("Player");
    std::printf("minute=%ld heap_kb=%zu rss_kb=%ld objects=%zu restarts=%ld running=%d height=%.0f\n", minute,
                mallinfo2().uordblks / 1024, residentKb(), w.engine->scene().objects().size(), restarts,
                w.running() ? 1 : 0, player ? static_cast<double>(player->position().y) : 0.0);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace
}  // namespace zibbly::bench

int main(int argc, char** argv) {
  using namespace zibbly::bench;
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "frames" && (argc == 5 || argc == 6))
    return frames(arg(argv, 2), arg(argv, 3), argv[4], argc == 6 ? static_cast<std::uint32_t>(arg(argv, 5)) : 3u);
  if (mode == "bare" && argc == 4) return bare(arg(argv, 2), arg(argv, 3));
  if (mode == "census" && (argc == 3 || argc == 4))
    return census(arg(argv, 2), argc == 4 ? static_cast<std::uint32_t>(arg(argv, 3)) : 3u);
  if (mode == "draw" && argc == 6) return draw(argv[2], arg(argv, 3), arg(argv, 4), argv[5]);
  if (mode == "memory" && argc == 3) return memory(arg(argv, 2));
  std::fprintf(stderr, "usage: see the comment at the top of bench/probe/Probe.cpp\n");
  return 2;
}
