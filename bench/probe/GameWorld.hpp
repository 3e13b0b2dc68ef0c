#pragma once
// The game scene as the probes and benchmarks run it: headless backends, a
// fixed seed, optionally the offscreen software renderer at 540 x 960.
#include <cstdint>
#include <memory>

#include "app/Autopilot.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/EngineSystem.hpp"

namespace zibbly::bench {

/// Counts the fixed steps the engine takes (it adds nothing else to a frame).
class StepCounter : public EngineSystem {
 public:
  const char* systemName() const override { return "step counter"; }
  void fixedStep(Engine&, float) override { ++steps; }
  std::uint64_t steps = 0;
};

struct GameWorld {
  std::unique_ptr<Engine> engine;
  StepCounter* counter = nullptr;
  Autopilot pilot;

  /// Builds the game scene; with `draw`, an offscreen 540 x 960 renderer draws each frame.
  explicit GameWorld(bool draw, std::uint32_t seed = 3);
  /// One frame of play: the autopilot looks and steers, then the engine runs.
  void playFrame();
  /// Keeps enemies out of the climb, so a long run is not ended by one.
  void withoutEnemies();
  /// Starts a run from the menu (the autopilot presses start) and waits
  /// until it runs; by default with the enemies kept out.
  void startRun(bool noEnemies = true);
  bool running() const;
};

}  // namespace zibbly::bench
