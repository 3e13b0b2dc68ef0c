// A headless engine for the core tests: an in-memory preference store, a
// logger that keeps its last lines, and a probe component that writes
// "label:hook@frame" for every hook it receives, so a test can read the order
// of the lifecycle straight off one list.

#pragma once

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/prefs/MemoryPrefStore.hpp"

namespace zibbly {
inline void PrintTo(const Vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace zibbly

namespace zibbly::core_test {

using Trace = std::vector<std::string>;

/// Logs every hook it receives into `trace` and runs the action registered for
/// that hook, if any. Clones copy the trace pointer and the actions, so a clone
/// logs into the same list under its own object's name.
class Probe : public Behaviour<Probe> {
 public:
  ZIBBLY_COMPONENT(Probe)

  using Action = std::function<void(Probe&)>;

  // The trace comes with the constructor: on an active object the created and
  // enabled hooks run inside addComponent.
  explicit Probe(Trace* t = nullptr, std::string l = {}) : trace(t), label(std::move(l)) {}

  Trace* trace = nullptr;
  /// Written instead of the object's name when set.
  std::string label;
  /// Actions keyed by hook name: created, enabled, disabled, start, fixed,
  /// frame, after, overlay, destroyed.
  std::map<std::string, Action> actions;

  Probe& on(const std::string& hook, Action a) {
    actions[hook] = std::move(a);
    return *this;
  }
  std::string who() const { return label.empty() ? gameObject().name() : label; }

  void onCreated() override { hit("created"); }
  void onEnabled() override { hit("enabled"); }
  void onDisabled() override { hit("disabled"); }
  void onStart() override { hit("start"); }
  void onFixedUpdate() override { hit("fixed"); }
  void onUpdate() override { hit("frame"); }
  void onLateUpdate() override { hit("after"); }
  void onOverlay() override { hit("overlay"); }
  void onDestroyed() override { hit("destroyed"); }

 private:
  void hit(const std::string& hook) {
    if (trace) trace->push_back(who() + ":" + hook + "@" + std::to_string(engine().clock().frameCount()));
    auto it = actions.find(hook);
    if (it != actions.end()) it->second(*this);
  }
};

/// Records which objects existed when the scene was drawn, frame by frame.
class RenderSpy : public EngineSystem {
 public:
  const char* systemName() const override { return "render-spy"; }
  void render(Engine& e) override {
    auto& names = drawn[e.clock().frameCount()];
    for (GameObject* o : e.scene().objects())
      if (o->activeInHierarchy()) names.push_back(o->name());
  }
  bool drewIn(std::uint64_t frame, const std::string& name) const {
    auto it = drawn.find(frame);
    return it != drawn.end() && std::count(it->second.begin(), it->second.end(), name) > 0;
  }
  std::map<std::uint64_t, std::vector<std::string>> drawn;
};

class CoreTest : public ::testing::Test {
 protected:
  CoreTest() { logger->set_pattern("%v"); }

  /// Registers a scene and builds it at once.
  void load(std::function<void(Engine&)> build, const std::string& name = "T") {
    engine.registerScene(name, std::move(build));
    engine.loadSceneNow(name);
  }
  /// An object with a probe logging into `trace`.
  Probe& probe(GameObject& obj, const std::string& label = "") { return obj.addComponent<Probe>(&trace, label); }
  Probe& probeObject(Engine& e, const std::string& name, GameObject* parent = nullptr) {
    return probe(e.scene().createObject(name, parent));
  }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) engine.runFrame(dt);
  }
  /// Runs frames until the clock shows frame `last`.
  void runTo(std::uint64_t last, double dt = 1.0 / 60.0) {
    while (engine.clock().frameCount() < last) engine.runFrame(dt);
  }

  /// The "hook@frame" entries of one label, in order.
  std::vector<std::string> hooksOf(const std::string& who) const {
    std::vector<std::string> out;
    const std::string prefix = who + ":";
    for (const auto& line : trace)
      if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
  }
  /// The frames in which `who` received `hook`.
  std::vector<std::uint64_t> framesOf(const std::string& who, const std::string& hook) const {
    std::vector<std::uint64_t> out;
    const std::string prefix = who + ":" + hook + "@";
    for (const auto& line : trace)
      if (line.rfind(prefix, 0) == 0) out.push_back(std::stoull(line.substr(prefix.size())));
    return out;
  }
  bool has(const std::string& line) const { return std::count(trace.begin(), trace.end(), line) > 0; }
  /// Position of the first occurrence of `line` in the trace; fails the test if absent.
  std::ptrdiff_t at(const std::string& line) const {
    auto it = std::find(trace.begin(), trace.end(), line);
    EXPECT_NE(it, trace.end()) << "missing from the trace: " << line;
    return it - trace.begin();
  }
  /// Log lines written so far that contain `text`.
  std::vector<std::string> loggedWith(const std::string& text) const {
    std::vector<std::string> out;
    for (auto& l : sink->last_formatted())
      if (l.find(text) != std::string::npos) out.push_back(l);
    return out;
  }

  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(512);
  std::shared_ptr<spdlog::logger> logger = std::make_shared<spdlog::logger>("core-test", sink);
  Trace trace;  // declared before the engine, so it outlives the objects that write to it
  Engine engine{std::make_unique<MemoryPrefStore>(), logger};
};

}  // namespace zibbly::core_test
