// One physics step (sync, Box2D step, write-back, contact delivery) over a
// level as the game lays it out: 40 platforms (dynamic bodies at gravity
// scale 0), 40 items and 40 enemies (static triggers, the enemies moved by
// game code each step), 150 coins (static triggers) and the player (a dynamic
// body that bounces off every platform it lands on), 271 bodies in all.
//
// The argument is the height of the level in world units: 320 spreads it
// over twenty screens as a run does; 16 packs it into one screen, the worst
// case for the broad phase and the contact count.

#include <benchmark/benchmark.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <box2d/box2d.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bare/BareCourse.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/prefs/MemoryPrefStore.hpp"

namespace zibbly {
namespace {

constexpr float kStep = 1.0f / 60.0f;

/// Jumps off platforms it falls onto, as the player does.
class Bouncer : public Behaviour<Bouncer> {
 public:
  ZIBBLY_COMPONENT(Bouncer)
  Rigidbody2D* body = nullptr;
  long bounces = 0;
  void onTriggerBegin(Collider2D& other) override {
    if (other.gameObject().tag() == "Platform" && body->velocity().y <= 0.0f) {
      body->setVelocity({0.0f, 10.0f});
      ++bounces;
    }
  }
};

struct Level {
  std::unique_ptr<Engine> engine;
  PhysicsWorld* physics = nullptr;
  GameObject* player = nullptr;
  Rigidbody2D* playerBody = nullptr;
  Bouncer* bouncer = nullptr;
  std::vector<GameObject*> enemies;
};

void buildLevel(Level& lv, float height) {
  auto log = std::make_shared<spdlog::logger>("bench", std::make_shared<spdlog::sinks::null_sink_mt>());
  lv.engine = std::make_unique<Engine>(std::make_unique<MemoryPrefStore>(), log);
  lv.physics = &lv.engine->addSystem(std::make_unique<PhysicsWorld>());
  lv.engine->registerScene("Level", [&lv, height](Engine& e) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-4.0f, 4.0f), y(0.0f, height);
    auto trigger = [&](const std::string& name, const char* tag, Vec2 size) -> GameObject& {
      GameObject& o = e.scene().createObject(name);
      o.setTag(tag);
      o.setPosition({x(rng), y(rng), 0.0f});
      o.addComponent<Collider2D>().size = size;
      return o;
    };
    for (int i = 0; i < 40; ++i) {
      GameObject& p = trigger("platform" + std::to_string(i), "Platform", {1.4f, 0.35f});
      p.addComponent<Rigidbody2D>().gravityScale = 0.0f;
    }
    for (int i = 0; i < 40; ++i) trigger("Item" + std::to_string(i), "Item", {0.6f, 0.6f});
    for (int i = 0; i < 40; ++i) lv.enemies.push_back(&trigger("Enemy" + std::to_string(i), "Enemy", {0.9f, 0.7f}));
    for (int i = 0; i < 150; ++i) trigger("Coin" + std::to_string(i), "Coin", {0.4f, 0.4f});
    GameObject& pl = e.scene().createObject("Player");
    pl.setPosition({0.0f, height * 0.5f, 0.0f});
    lv.playerBody = &pl.addComponent<Rigidbody2D>();
    pl.addComponent<Collider2D>().size = {0.8f, 0.75f};
    lv.bouncer = &pl.addComponent<Bouncer>();
    lv.bouncer->body = lv.playerBody;
    lv.player = &pl;
  });
  lv.engine->loadSceneNow("Level");
  lv.physics->fixedStep(*lv.engine, kStep);  // builds the bodies
  lv.physics->deliverContacts(*lv.engine);
}

void BM_PhysicsStep(benchmark::State& state) {
  const float height = static_cast<float>(state.range(0));
  Level lv;
  buildLevel(lv, height);
  long step = 0;
  for (auto _ : state) {
    // Enemies patrol sideways: static triggers moved by game code.
    const float dx = (step / 60) % 2 == 0 ? 0.02f : -0.02f;
    for (GameObject* enemy : lv.enemies) enemy->translate({dx, 0.0f, 0.0f});
    lv.physics->fixedStep(*lv.engine, kStep);
    lv.physics->deliverContacts(*lv.engine);
    // Out of the bottom or the top: back into the level, falling.
    const float py = lv.player->position().y;
    if (py < 0.0f || py > height) {
      lv.player->setPosition({0.0f, height * 0.5f, 0.0f});
      lv.playerBody->setVelocity({0.0f, 0.0f});
    }
    ++step;
  }
  state.counters["bodies"] = lv.physics->box2d().GetBodyCount();
  state.counters["contacts"] = lv.physics->box2d().GetContactCount();
  state.counters["touching"] = static_cast<double>(lv.physics->touchingPairCount());
  state.counters["bounces"] = static_cast<double>(lv.bouncer->bounces);
}
BENCHMARK(BM_PhysicsStep)->Arg(320)->Arg(16)->Unit(benchmark::kMicrosecond);

// The bare counterpart of a game frame's physics: Box2D alone stepping a
// course like the game's early in a run (the argument: its static triggers).
void BM_BareCourseStep(benchmark::State& state) {
  bench::BareCourse course(static_cast<int>(state.range(0)));
  for (auto _ : state) course.step();
  state.counters["bodies"] = course.bodyCount();
}
BENCHMARK(BM_BareCourseStep)->Arg(139)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zibbly
