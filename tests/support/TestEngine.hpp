#pragma once
#include <memory>
#include <string>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "platform/engine/Engine.hpp"
#include "platform/prefs/MemoryPrefStore.hpp"

namespace zibbly::test {

/// A fresh engine with an in-memory store and a logger whose lines the test
/// can read back.
struct TestEngine {
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(512);
  std::shared_ptr<spdlog::logger> log = std::make_shared<spdlog::logger>("test", sink);
  Engine engine;

  explicit TestEngine(std::unique_ptr<PrefStore> store = std::make_unique<MemoryPrefStore>())
      : engine(std::move(store), log) {
    log->set_level(spdlog::level::trace);
    log->set_pattern("%v");
    engine.random().setSeed(7);
  }
  /// Runs n frames of 1/60 s.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(1.0 / 60.0);
  }
  std::vector<std::string> logLines() const { return sink->last_formatted(); }
  bool logged(const std::string& needle) const {
    for (auto& l : logLines())
      if (l.find(needle) != std::string::npos) return true;
    return false;
  }
};

/// A test engine whose scene "S" is built by `fill`, given the scene.
struct SceneEngine : TestEngine {
  template <class F>
  void build(F fill) {
    engine.registerScene("S", [fill](Engine& e) { fill(e.scene()); });
    engine.loadSceneNow("S");
  }
};

}  // namespace zibbly::test
