// Canvas geometry: reference units to viewport pixels and back, and the
// widget centres that scenario clicks aim at.

#include <gtest/gtest.h>

#include "UiTestScene.hpp"
#include "platform/ui/Text.hpp"

namespace zibbly {
namespace {

using ui_test::addImage;
using ui_test::UiScene;

void expectRect(const SDL_FRect& r, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(r.x, x);
  EXPECT_FLOAT_EQ(r.y, y);
  EXPECT_FLOAT_EQ(r.w, w);
  EXPECT_FLOAT_EQ(r.h, h);
}

TEST(UiLayout, CanvasUnitsMapToViewportPixelsAtHalfScale) {
  UiScene s([](Engine& e, GameObject& canvas) {
    addImage(e, canvas, "W", 100.0f, -200.0f, 200.0f, 100.0f);
    GameObject& group = e.scene().createObject("Group", &canvas);
    group.setLocalPosition({100.0f, 0.0f, 0.0f});
    group.setLocalScale({2.0f, 2.0f, 1.0f});
    addImage(e, group, "Child", 10.0f, 10.0f, 20.0f, 20.0f);
    addImage(e, canvas, "Backdrop", 0.0f, 0.0f, 1.0f, 1.0f).fillCanvas = true;
  });
  auto& w = *s.obj("W").getComponent<Widget>();
  EXPECT_FLOAT_EQ(w.canvas()->scaleFactor(), 0.5f);
  // Centre (100, -200) -> pixel (270 + 50, 480 + 100); size halves.
  expectRect(w.screenRect(), 270.0f, 555.0f, 100.0f, 50.0f);
  // A scaled parent scales the child's offset and its box.
  expectRect(s.obj("Child").getComponent<Widget>()->screenRect(), 320.0f, 460.0f, 20.0f, 20.0f);
  expectRect(s.obj("Backdrop").getComponent<Widget>()->screenRect(), 0.0f, 0.0f, 540.0f, 960.0f);
}

TEST(UiLayout, HitTestingTakesBottomLeftScreenPoints) {
  UiScene s([](Engine& e, GameObject& canvas) { addImage(e, canvas, "W", 100.0f, -200.0f, 200.0f, 100.0f); });
  auto& w = *s.obj("W").getComponent<Widget>();
  EXPECT_TRUE(w.containsScreenPoint({320.0f, 380.0f}));   // the centre, y up
  EXPECT_FALSE(w.containsScreenPoint({320.0f, 580.0f}));  // the centre's top-left y: wrong side
  EXPECT_TRUE(w.containsScreenPoint({270.0f, 405.0f}));   // a corner: edges count
  EXPECT_FALSE(w.containsScreenPoint({269.0f, 380.0f}));
}

TEST(UiLayout, WiderViewportKeepsTheScaleAndCentresTheCanvas) {
  UiScene s([](Engine& e, GameObject& canvas) { addImage(e, canvas, "W", 100.0f, -200.0f, 200.0f, 100.0f); });
  s.engine.setScreenSize({600.0f, 960.0f});
  auto& w = *s.obj("W").getComponent<Widget>();
  EXPECT_FLOAT_EQ(w.canvas()->scaleFactor(), 0.5f);
  expectRect(w.screenRect(), 300.0f, 555.0f, 100.0f, 50.0f);
  const Vec2 c = w.canvas()->screenToCanvas({350.0f, 380.0f});
  EXPECT_FLOAT_EQ(c.x, 100.0f);
  EXPECT_FLOAT_EQ(c.y, -200.0f);
}

TEST(UiLayout, AReservedStripFitsTheCanvasAboveItAndDimmersStillCoverEverything) {
  UiScene s([](Engine& e, GameObject& canvas) {
    addImage(e, canvas, "W", 100.0f, -200.0f, 200.0f, 100.0f);
    addImage(e, canvas, "Backdrop", 0.0f, 0.0f, 1.0f, 1.0f).fillCanvas = true;
  });
  s.engine.setReservedBottom(96.0f);  // the game area: 486 x 864 standing on the strip
  auto& w = *s.obj("W").getComponent<Widget>();
  EXPECT_FLOAT_EQ(w.canvas()->scaleFactor(), 0.45f);
  // The area's centre is (270, 528) from the bottom, 432 from the top.
  expectRect(w.screenRect(), 270.0f, 499.5f, 90.0f, 45.0f);
  const Vec2 c = w.canvas()->screenToCanvas({315.0f, 438.0f});
  EXPECT_FLOAT_EQ(c.x, 100.0f);
  EXPECT_FLOAT_EQ(c.y, -200.0f);
  EXPECT_TRUE(w.containsScreenPoint({315.0f, 438.0f}));
  expectRect(s.obj("Backdrop").getComponent<Widget>()->screenRect(), 0.0f, 0.0f, 540.0f, 960.0f);
  // The bottom of the reference area stands on the strip.
  EXPECT_FLOAT_EQ(w.canvas()->canvasToScreen({0.0f, -960.0f}).y, 960.0f - 96.0f);
}

TEST(UiLayout, LocateGivesTheCentreOfActiveWidgetsOnly) {
  UiScene s([](Engine& e, GameObject& canvas) {
    addImage(e, canvas, "W", 100.0f, -200.0f, 200.0f, 100.0f);
    addImage(e, canvas, "Hidden", 0.0f, 0.0f, 50.0f, 50.0f).gameObject().setActive(false);
  });
  const auto p = s.engine.locate("W");  // through the engine, as `click NAME` does
  ASSERT_TRUE(p.has_value());
  EXPECT_FLOAT_EQ(p->x, 320.0f);
  EXPECT_FLOAT_EQ(p->y, 380.0f);
  EXPECT_FALSE(s.ui->locate(s.engine, "Hidden").has_value());
  EXPECT_FALSE(s.ui->locate(s.engine, "Nobody").has_value());
}

TEST(UiLayout, TextSizeFollowsTheCanvasScale) {
  UiScene s([](Engine& e, GameObject& canvas) {
    GameObject& o = e.scene().createObject("Label", &canvas);
    Text& t = o.addComponent<Text>();
    t.fontSize = 56.0f;
    t.size = {400.0f, 80.0f};
  });
  EXPECT_FLOAT_EQ(s.obj("Label").getComponent<Text>()->style().fontSize, 28.0f);
}

}  // namespace
}  // namespace zibbly
