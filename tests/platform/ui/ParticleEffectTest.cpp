// Weather particles: emission follows play/stop and the game clock.

#include <gtest/gtest.h>

#include <spdlog/logger.h>
#include <spdlog/sinks/null_sink.h>

#include <memory>

#include "platform/engine/Camera.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/prefs/MemoryPrefStore.hpp"
#include "platform/ui/ParticleEffect.hpp"
#include "platform/ui/UiSystem.hpp"

namespace zibbly {
namespace {

class ParticleTest : public ::testing::Test {
 protected:
  void build(ParticleEffect::Preset preset, bool playOnStart, bool prewarm) {
    engine_.random().setSeed(7);
    engine_.registerScene("T", [=](Engine& e) {
      GameObject& cam = e.scene().createObject("MainCamera");
      cam.setPosition({0.0f, 40.0f, -10.0f});
      cam.addComponent<Camera>();
      // A child of the camera, so the weather fills the view wherever it is.
      ParticleEffect& fx = e.scene().createObject("Weather", &cam).addComponent<ParticleEffect>(preset);
      fx.playOnStart = playOnStart;
      fx.prewarm = prewarm;
    });
    engine_.loadSceneNow("T");
    fx_ = engine_.scene().find("Weather")->getComponent<ParticleEffect>();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.runFrame(1.0 / 60.0);
  }

  Engine engine_{std::make_unique<MemoryPrefStore>(),
                 std::make_shared<spdlog::logger>("fx-test", std::make_shared<spdlog::sinks::null_sink_mt>())};
  ParticleEffect* fx_ = nullptr;
};

TEST_F(ParticleTest, EmitsOnlyWhilePlayingAndFreezesAtTimeScaleZero) {
  build(ParticleEffect::Preset::Snow, /*playOnStart=*/false, /*prewarm=*/false);
  frames(60);
  EXPECT_FALSE(fx_->isPlaying());
  EXPECT_EQ(fx_->particleCount(), 0u);

  fx_->play();
  frames(60);
  const std::size_t born = fx_->particleCount();
  EXPECT_GE(born, 10u);  // 14 a second
  EXPECT_LE(born, 15u);

  engine_.clock().setTimeScale(0.0f);
  const Vec2 where = fx_->particles().front().pos;
  frames(120);
  EXPECT_EQ(fx_->particleCount(), born);
  EXPECT_EQ(fx_->particles().front().pos, where);

  engine_.clock().setTimeScale(1.0f);
  fx_->stop();
  frames(60);
  EXPECT_LE(fx_->particleCount(), born);  // nothing new; the old ones live on
  frames(60 * 17);                        // past the lifetime
  EXPECT_EQ(fx_->particleCount(), 0u);
}

TEST_F(ParticleTest, RainPlaysOnStartPrewarmedAndDrawsInsideTheView) {
  build(ParticleEffect::Preset::Rain, /*playOnStart=*/true, /*prewarm=*/true);
  EXPECT_TRUE(fx_->isPlaying());
  EXPECT_GT(fx_->particleCount(), 60u);  // the view is already full of drops
  UiSystem ui;
  const auto cmds = ui.effectsDrawList(engine_);
  ASSERT_FALSE(cmds.empty());
  for (const auto& c : cmds) {
    EXPECT_EQ(c.sprite, "raindrop");
    EXPECT_LT(c.rect.x, 540.0f);
    EXPECT_GT(c.rect.x + c.rect.w, 0.0f);
    EXPECT_LT(c.rect.y, 960.0f);
    EXPECT_GT(c.rect.y + c.rect.h, 0.0f);
  }
  // Deactivating the weather object clears it; activating replays it.
  engine_.scene().find("Weather")->setActive(false);
  EXPECT_EQ(fx_->particleCount(), 0u);
  engine_.scene().find("Weather")->setActive(true);
  EXPECT_TRUE(fx_->isPlaying());
}

}  // namespace
}  // namespace zibbly
