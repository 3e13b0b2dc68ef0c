// The minimal animator: enabling drives playback, in game time.

#include <gtest/gtest.h>

#include <spdlog/logger.h>
#include <spdlog/sinks/null_sink.h>

#include <memory>

#include "platform/engine/Engine.hpp"
#include "platform/prefs/MemoryPrefStore.hpp"
#include "platform/ui/Animator.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"

namespace zibbly {
namespace {

TEST(Animator, PlaysItsClipWhenEnabledAndHoldsTheLastFrame) {
  Engine engine(std::make_unique<MemoryPrefStore>(),
                std::make_shared<spdlog::logger>("anim-test", std::make_shared<spdlog::sinks::null_sink_mt>()));
  engine.registerScene("T", [](Engine& e) {
    GameObject& o = e.scene().createObject("Badge");
    // The resting position. The clip's OffsetY track is added to this y of 2 and does not replace
    // it.
    o.setLocalPosition({1.0f, 2.0f, 0.0f});
    o.addComponent<CanvasGroup>();
    o.addComponent<Image>();
    Animator& a = o.addComponent<Animator>();
    AnimationClip clip;
    clip.name = "pop";
    clip.tracks = {{AnimationTrack::Property::OffsetY, {{0.0f, 0.0f}, {1.0f, 10.0f}}},
                   {AnimationTrack::Property::Alpha, {{0.0f, 1.0f}, {1.0f, 0.0f}}}};
    // Sprite keys switch at their time and do not blend: from 0.5 s on, the second picture shows.
    clip.sprites = {{0.0f, "ui_play"}, {0.5f, "ui_pause"}};
    a.clips.push_back(clip);
    // Switched off while the scene is built, so the clip's time starts with the later
    // setEnabled(true) and not with the load.
    a.setEnabled(false);  // a behaviour switches it on later
  });
  engine.loadSceneNow("T");
  GameObject& o = *engine.scene().find("Badge");
  Animator& a = *o.getComponent<Animator>();
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(1.0 / 60.0);
  };

  frames(30);
  EXPECT_FLOAT_EQ(o.localPosition().y, 2.0f);  // disabled: nothing plays

  a.setEnabled(true);
  frames(15);
  o.translate({0.0f, 100.0f, 0.0f});  // someone else moves it meanwhile
  frames(15);
  // After 30 frames the clip is at 0.5 s, so its offset is 5. The 100 added by other code must
  // survive, which means the animator may apply only the change in its offset and never write an
  // absolute position.
  EXPECT_NEAR(o.localPosition().y, 2.0f + 100.0f + 5.0f, 1e-3f);
  EXPECT_EQ(o.getComponent<Image>()->sprite.name, "ui_pause");

  engine.clock().setTimeScale(0.0f);
  frames(30);
  // Thirty frames at time scale 0 leave the clip's own time at 0.5 s.
  EXPECT_NEAR(a.time(), 0.5f, 1e-4f);

  engine.clock().setTimeScale(1.0f);
  // Twice the half second left. Playback ends by itself and the last keys stay applied: 2 + 100 +
  // 10 = 112, with alpha at 0.
  frames(60);
  EXPECT_FALSE(a.isPlaying());
  EXPECT_NEAR(o.localPosition().y, 112.0f, 1e-3f);
  EXPECT_FLOAT_EQ(o.getComponent<CanvasGroup>()->alpha, 0.0f);
  EXPECT_FLOAT_EQ(o.localPosition().x, 1.0f);
  EXPECT_THROW(a.play("nope"), std::invalid_argument);
}

}  // namespace
}  // namespace zibbly
