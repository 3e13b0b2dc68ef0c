#pragma once
// A fresh engine with a memory preference store, a silent log and a
// PhysicsWorld, stepped at 1/60 s frames (one fixed step each at time scale 1),
// plus a Probe component that records the trigger hooks it receives.

#include <gtest/gtest.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/prefs/MemoryPrefStore.hpp"

namespace zibbly::physics_test {

inline std::shared_ptr<spdlog::logger> silentLog() {
  return std::make_shared<spdlog::logger>("physics-test", std::make_shared<spdlog::sinks::null_sink_mt>());
}

/// Records each trigger hook as "begin Other" / "stay Other" / "end Other",
/// with the collider it was given. A hook after onDestroyed is a fault.
class Probe : public Behaviour<Probe> {
 public:
  ZIBBLY_COMPONENT(Probe)

  struct Event {
    std::string text;
    const Collider2D* other;
  };
  std::vector<Event> events;
  std::function<void(Probe&, Collider2D&)> onBegin;
  /// Also receives the begins and ends, and outlives the probe.
  std::vector<std::string>* mirror = nullptr;
  bool destroyed = false;

  void onTriggerBegin(Collider2D& o) override {
    note("begin", o);
    if (onBegin) onBegin(*this, o);
  }
  void onTriggerStay(Collider2D& o) override { note("stay", o); }
  void onTriggerEnd(Collider2D& o) override { note("end", o); }
  void onDestroyed() override { destroyed = true; }

  /// Events other than "stay", in order.
  std::vector<std::string> changes() const {
    std::vector<std::string> out;
    for (const Event& e : events)
      if (e.text.rfind("stay", 0) != 0) out.push_back(e.text);
    return out;
  }
  int count(const std::string& text) const {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.text == text; }));
  }

 private:
  void note(const char* kind, Collider2D& o) {
    EXPECT_FALSE(destroyed) << kind << " after onDestroyed on " << gameObject().name();
    events.push_back({std::string(kind) + " " + o.gameObject().name(), &o});
    if (mirror && events.back().text.rfind("stay", 0) != 0) mirror->push_back(events.back().text);
  }
};

class PhysicsFixture : public ::testing::Test {
 protected:
  explicit PhysicsFixture(std::shared_ptr<spdlog::logger> log = silentLog())
      : engine(std::make_unique<MemoryPrefStore>(), std::move(log)),
        physics(engine.addSystem(std::make_unique<PhysicsWorld>())) {
    engine.registerScene("T", [this](Engine& e) {
      if (builder) builder(e);
    });
    engine.loadSceneNow("T");
  }

  /// Rebuilds the scene "T" with `b` (objects made there get their hooks
  /// when the build finishes, as in the game's own scene).
  void build(std::function<void(Engine&)> b) {
    builder = std::move(b);
    engine.loadSceneNow("T");
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine.runFrame(1.0 / 60.0);
  }
  GameObject& object(const std::string& name, Vec2 at) {
    GameObject& o = engine.scene().createObject(name);
    o.setPosition(Vec3(at.x, at.y, 0.0f));
    return o;
  }
  /// A trigger box, with a Probe, on a static body of its own.
  Collider2D& staticTrigger(GameObject& o, Vec2 size) {
    auto& c = o.addComponent<Collider2D>();
    c.size = size;
    o.addComponent<Probe>();
    return c;
  }
  /// A dynamic body with a trigger box and a Probe.
  Rigidbody2D& dynamicTrigger(GameObject& o, Vec2 size, float gravityScale = 1.0f) {
    auto& rb = o.addComponent<Rigidbody2D>();
    rb.gravityScale = gravityScale;
    o.addComponent<Collider2D>().size = size;
    o.addComponent<Probe>();
    return rb;
  }
  static Probe& probe(GameObject& o) { return *o.getComponent<Probe>(); }

  Engine engine;
  PhysicsWorld& physics;
  std::function<void(Engine&)> builder;
};

}  // namespace zibbly::physics_test
