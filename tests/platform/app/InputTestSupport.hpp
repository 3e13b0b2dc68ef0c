#pragma once
#include "support/ScratchDir.hpp"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <spdlog/logger.h>
#include <spdlog/sinks/null_sink.h>

#include "platform/engine/Engine.hpp"
#include "platform/engine/EngineSystem.hpp"
#include "platform/prefs/MemoryPrefStore.hpp"

namespace zibbly::input_test {

inline std::shared_ptr<spdlog::logger> quietLog() {
  return std::make_shared<spdlog::logger>("input-test", std::make_shared<spdlog::sinks::null_sink_st>());
}

inline std::unique_ptr<Engine> makeEngine() {
  return std::make_unique<Engine>(std::make_unique<MemoryPrefStore>(), quietLog());
}

using ScratchDir = zibbly::test::ScratchDir;

/// Watches the engine's press handling: which presses reached it in which
/// frame, and whether the pointer was held during each frame.
class PressProbe : public EngineSystem {
 public:
  struct Press {
    std::uint64_t frame;
    Vec2 at;
  };
  const char* systemName() const override { return "PressProbe"; }
  void frameStart(Engine& e) override { held.push_back(e.input().pointerHeld()); }
  bool claimPress(Engine& e, Vec2 at) override {
    presses.push_back({e.clock().frameCount(), at});
    return false;
  }
  std::vector<Press> presses;
  std::vector<bool> held;  // index 0 is frame 1
};

}  // namespace zibbly::input_test
