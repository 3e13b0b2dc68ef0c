// The cost of drawing: one offscreen frame of a busy screen (a background,
// about 60 visible sprites among 100, a score that changes every few frames),
// at the default size and at the phone-like 1080 x 1920; and the first frame
// with cold caches, which pays for rasterising every picture it shows.
//
// The offscreen target uses SDL's software renderer, so these are upper
// bounds for a window with an accelerated renderer.

#include <benchmark/benchmark.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/null_sink.h>

#include <memory>
#include <string>

#include "platform/assets/SpriteLibrary.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/prefs/MemoryPrefStore.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextCache.hpp"
#include "platform/render/TextureCache.hpp"

namespace zibbly {
namespace {

class ScoreLabel : public Behaviour<ScoreLabel> {
 public:
  ZIBBLY_COMPONENT(ScoreLabel)
  int frames = 0;
  void onOverlay() override {
    LabelStyle style;
    style.fontSize = 40;
    // The score goes up by 5 about every third frame during a climb.
    engine().overlay().label({10, 10, 200, 50}, std::to_string(++frames / 3 * 5), style);
  }
};

void buildBusyScene(Engine& e) {
  GameObject& cam = e.scene().createObject("Main Camera");
  cam.setPosition({0, 0, -10});
  cam.addComponent<Camera>();
  auto add = [&](const char* name, Vec3 at, int order, Vec3 scale = {1, 1, 1}) {
    GameObject& o = e.scene().createObject(name);
    o.setPosition(at);
    o.setLocalScale(scale);
    SpriteRenderer& sr = o.addComponent<SpriteRenderer>();
    sr.sprite = e.sprites().load(name);
    sr.sortingOrder = order;
  };
  add("bg_easy", {0, 0, 0}, -10);
  const char* tiles[] = {"tile_normal", "tile_broken", "tile_onetime", "tile_spring", "tile_moving_h", "tile_moving_v"};
  // 40 platforms and 40 coins up a 24-unit column: the 16 units in view hold
  // about two thirds of them, the rest are culled.
  const auto f = [](int v) { return static_cast<float>(v); };
  for (int i = 0; i < 40; ++i) {
    const float y = -8.0f + f(i) * 0.6f;
    add(tiles[i % 6], {-3.0f + f(i * 37 % 60) / 10.0f, y, 0}, 0);
    add("coin", {-3.9f + f(i * 53 % 78) / 10.0f, y + 0.3f, 0}, 1);
  }
  for (int i = 0; i < 8; ++i) add(i % 2 ? "enemy0" : "enemy1", {-3.5f + f(i), -6.0f + f(i) * 3.0f, 0}, 2);
  for (int i = 0; i < 10; ++i) add("cloud", {-4.0f + f(i) * 0.9f, -7.0f + f(i) * 2.4f, 0}, -5);
  add("left_P1", {0, -2, 0}, 5, {-1, 1, 1});
  add("shield", {0, -2, 0}, 6);
  e.scene().createObject("Score").addComponent<ScoreLabel>();
}

std::shared_ptr<spdlog::logger> quietLog() {
  return std::make_shared<spdlog::logger>("bench", std::make_shared<spdlog::sinks::null_sink_mt>());
}

void BM_OffscreenFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = width * 16 / 9;
  Engine engine(std::make_unique<MemoryPrefStore>(), quietLog());
  Renderer& r = engine.addSystem(Renderer::createOffscreen(width, height));
  r.attach(engine);
  engine.registerScene("Busy", buildBusyScene);
  engine.loadSceneNow("Busy");
  for (int i = 0; i < 5; ++i) engine.runFrame(1.0 / 60.0);  // warm the caches
  const auto rasterisedBefore = r.textures().rasterisations();
  const auto textBefore = r.texts().renders();
  for (auto _ : state) engine.runFrame(1.0 / 60.0);
  state.counters["sprites"] = r.spritesDrawn();
  state.counters["rasterised"] = static_cast<double>(r.textures().rasterisations() - rasterisedBefore);
  state.counters["texts_per_frame"] =
      benchmark::Counter(static_cast<double>(r.texts().renders() - textBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OffscreenFrame)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

// From a new renderer to the first finished frame: scene build, every
// picture rasterised, the font opened, the frame drawn.
void BM_FirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    Engine engine(std::make_unique<MemoryPrefStore>(), quietLog());
    Renderer& r = engine.addSystem(Renderer::createOffscreen(540, 960));
    r.attach(engine);
    engine.registerScene("Busy", buildBusyScene);
    engine.loadSceneNow("Busy");
    engine.runFrame(1.0 / 60.0);
    benchmark::DoNotOptimize(r.framesDrawn());
  }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zibbly
