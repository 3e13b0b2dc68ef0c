// Behaviours that fit scenery to the main camera's view.
#include <gtest/gtest.h>

#include "platform/engine/Camera.hpp"
#include "platform/render/FitToViewWidth.hpp"
#include "platform/render/RemoveBelowView.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "support/TestEngine.hpp"

namespace zibbly::test {
namespace {

// ----- FitToViewWidth -----

struct ScaleCase {
  const char* label;
  bool renderer;
  bool sprite;
  // Scale of the parent object. The expected value is compared with the child's local scale, so a
  // parent scaled by 3 must leave the result at 2.5.
  Vec3 parentScale;
  Vec3 expected;
};

TEST(FitToViewWidth, StretchesTheSpriteToTheViewWidthOnly) {
  const ScaleCase cases[] = {
      // 800 x 1600 pixels, half-height 5: the view is 10 x 5 units; a 2-unit sprite needs 2.5.
      {"portrait", true, true, {1, 1, 1}, {2.5f, 1, 1}},
      {"parent scale ignored", true, true, {3, 4, 1}, {2.5f, 1, 1}},
      {"no sprite", true, false, {1, 1, 1}, {1, 1, 1}},
      {"no renderer", false, false, {1, 1, 1}, {0.5f, 7, 1}},
  };
  for (const ScaleCase& c : cases) {
    SceneEngine f;
    f.engine.setScreenSize({800, 1600});
    Ref<GameObject> target;
    f.build([&](Scene& s) {
      s.createObject("Main Camera").addComponent<Camera>().orthographicSize = 5;
      GameObject& parent = s.createObject("parent");
      parent.setLocalScale(c.parentScale);
      GameObject& o = s.createObject("bg", &parent);
      // A start scale that differs from each fitted result, so an untouched object can be told
      // from a fitted one. Without a renderer it must come back as it was; with a renderer but no
      // sprite it becomes 1, 1, 1.
      o.setLocalScale({0.5f, 7, 1});
      if (c.renderer) {
        auto& r = o.addComponent<SpriteRenderer>();
        // Only the width of 2 enters the expected scale: 5 units of view / 2 = 2.5. The height of
        // 4 has no influence, and y ends at 1.
        if (c.sprite) r.sprite = Sprite{"bg", {2.0f, 4.0f}};
      }
      o.addComponent<FitToViewWidth>();
      target = o;
    });
    f.frames(1);
    EXPECT_EQ(target->localScale(), c.expected) << c.label << ": " << target->localScale().x;
  }
}

// ----- RemoveBelowView -----

TEST(RemoveBelowView, GoesOnceItsWholeSpriteIsBelowTheView) {
  // The view's bottom edge is at y = -8; the sprite is 0.5 tall.
  struct Case {
    // Height of the sprite's centre. Its top edge lies 0.25 higher, so at -8.25 the top just
    // touches -8 and the object stays, while at -8.26 the top is at -8.01 and it goes.
    float y;
    bool gone;
  } cases[] = {{-7.0f, false}, {-8.0f, false}, {-8.25f, false}, {-8.26f, true}, {-30.0f, true}};
  for (const Case& c : cases) {
    TestEngine t;
    Ref<GameObject> obj;
    t.engine.registerScene("View", [&](Engine& e) {
      GameObject& cam = e.scene().createObject("cam");
      cam.setPosition({0, 0, -10});
      cam.addComponent<Camera>().orthographicSize = 8;
      GameObject& o = e.scene().createObject("drift");
      o.setPosition({0, c.y, 0});
      o.addComponent<SpriteRenderer>().drawSize = {1.0f, 0.5f};
      o.addComponent<RemoveBelowView>();
      obj = o;
    });
    t.engine.loadSceneNow("View");
    t.frames(2);
    // The reference outlives the object it names and compares equal to null once that object is
    // destroyed.
    EXPECT_EQ(obj == nullptr, c.gone) << c.y;
  }
}

}  // namespace
}  // namespace zibbly::test
