// The 2D transform (world = parent world + parent scale * local) and the
// orthographic camera's conversions between screen, viewport and world.

#include "CoreFixture.hpp"
#include "platform/engine/Camera.hpp"

namespace zibbly::core_test {
namespace {

using CoreTransform = CoreTest;

// World positions are read again after an ancestor has moved or been scaled, so a stored value
// that missed the change would show up here.
TEST_F(CoreTransform, ChildFollowsParentPositionAndScale) {
  load([](Engine&) {});
  Scene& s = engine.scene();
  GameObject& parent = s.createObject("Parent");
  parent.setLocalPosition({2, 0});
  parent.setLocalScale({2, 2, 1});
  GameObject& child = s.createObject("Child", &parent);
  child.setLocalPosition({1, 1});
  // The parent's scale stretches the local offset before its position is added: 2 + 2 * 1 = 4
  // across, 0 + 2 * 1 = 2 up.
  EXPECT_EQ(child.position(), (Vec3{4, 2}));

  // Setting a world position solves the formula for the local one: (0 - 2) / 2 = -1 across.
  child.setPosition({0, 0});
  EXPECT_EQ(child.localPosition(), (Vec3{-1, 0}));

  GameObject& grandchild = s.createObject("Grandchild", &child);
  grandchild.setLocalPosition({1, 0});
  // The scale changes after the grandchild is placed, so its local position stays (1, 0) while its
  // world position moves. The child stands at world 0 with a combined scale of 2 * 3 = 6, which
  // gives 0 + 6 * 1 = 6.
  child.setLocalScale({3, 3, 1});
  EXPECT_EQ(grandchild.position(), (Vec3{6, 0})) << "scales multiply down the tree";
  parent.translate({1, 1});
  EXPECT_EQ(grandchild.position(), (Vec3{7, 1}));
}

// The two parents differ in both position and scale, so keeping the local position by mistake
// could not give the same world position.
TEST_F(CoreTransform, ReparentingKeepsTheWorldPosition) {
  load([](Engine&) {});
  Scene& s = engine.scene();
  GameObject& a = s.createObject("A");
  a.setLocalPosition({2, 0});
  a.setLocalScale({2, 2, 1});
  GameObject& b = s.createObject("B");
  b.setLocalPosition({-5, 5});
  b.setLocalScale({0.5f, 0.5f, 1});
  GameObject& child = s.createObject("Child", &a);
  child.setLocalPosition({1, 1});

  // The local position is worked out afresh against b: (4 + 5) / 0.5 = 18 and (2 - 5) / 0.5 = -6.
  // The child must also leave a's list as it joins b's.
  child.setParent(&b);
  EXPECT_EQ(child.position(), (Vec3{4, 2}));
  EXPECT_EQ(child.localPosition(), (Vec3{18, -6}));
  EXPECT_TRUE(a.children().empty());
  ASSERT_EQ(b.children().size(), 1u);

  // With no parent there is nothing to add or scale by, so local and world are equal.
  child.setParent(nullptr);
  EXPECT_EQ(child.localPosition(), (Vec3{4, 2}));
  EXPECT_TRUE(b.children().empty());
}

enum class Conv { ViewportToWorld, ScreenToWorld, WorldToScreen, WorldToViewport };

// One row of the conversion table. The name becomes part of the test's name, so it must be unique
// and use only letters, digits or underscores.
struct CamCase {
  const char* name;
  Conv conv;
  Vec3 in;
  Vec3 out;
  // Off for rows that say nothing about depth; the z of their expected value is then only a
  // filler.
  bool checkZ;
};
// GoogleTest finds this by argument-dependent lookup and prints a failing row by its name instead
// of as raw bytes.
void PrintTo(const CamCase& c, std::ostream* os) { *os << c.name; }

class CoreCamera : public CoreTest, public ::testing::WithParamInterface<CamCase> {
 protected:
  // Orthographic half-height 5 on a 1080x1920 screen (aspect 0.5625), at (0, 3, -10).
  Camera& camera() {
    load([this](Engine& e) {
      GameObject& o = e.scene().createObject("Main Camera");
      o.setLocalPosition({0, 3, -10});
      cam_ = &o.addComponent<Camera>();
      cam_->orthographicSize = 5.0f;
    });
    engine.setScreenSize({1080, 1920});
    return *cam_;
  }
  // Points at the component created in the load callback and does not own it; null until camera()
  // has run.
  Camera* cam_ = nullptr;
};

TEST_P(CoreCamera, Converts) {
  const CamCase& c = GetParam();
  Camera& cam = camera();
  Vec3 out;
  switch (c.conv) {
    case Conv::ViewportToWorld: out = cam.viewportToWorld(c.in); break;
    case Conv::ScreenToWorld: out = cam.screenToWorld(c.in); break;
    case Conv::WorldToScreen: out = cam.worldToScreen(c.in); break;
    case Conv::WorldToViewport: out = cam.worldToViewport(c.in); break;
  }
  EXPECT_NEAR(out.x, c.out.x, 1e-4f);
  EXPECT_NEAR(out.y, c.out.y, 1e-4f);
  if (c.checkZ) {
    EXPECT_NEAR(out.z, c.out.z, 1e-4f);
  }
}

// The camera sees 5 * 0.5625 = 2.8125 to each side of x 0, and y from -2 to 8. Viewport x = 2 is
// therefore -2.8125 + 2 * 5.625 = 8.4375. Depth counts from the camera at z -10: depth 10 lands on
// world z 0, and world z 5 is at depth 15.
INSTANTIATE_TEST_SUITE_P(
    CoreTable, CoreCamera,
    ::testing::Values(CamCase{"ViewportCentre", Conv::ViewportToWorld, {0.5f, 0.5f}, {0, 3}, false},
                      CamCase{"ViewportBottomLeft", Conv::ViewportToWorld, {0, 0}, {-2.8125f, -2}, false},
                      CamCase{"ViewportTopRight", Conv::ViewportToWorld, {1, 1}, {2.8125f, 8}, false},
                      CamCase{"ViewportOutsideIsNotClamped", Conv::ViewportToWorld, {2, -1}, {8.4375f, -12}, false},
                      CamCase{"ScreenBottomRight", Conv::ScreenToWorld, {1080, 0}, {2.8125f, -2}, false},
                      CamCase{"ScreenCentreAtDepth10", Conv::ScreenToWorld, {540, 960, 10}, {0, 3, 0}, true},
                      CamCase{"WorldTopCentre", Conv::WorldToScreen, {0, 8}, {540, 1920}, false},
                      CamCase{"WorldDepth", Conv::WorldToViewport, {2.8125f, -2, 5}, {1, 0, 15}, true}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The camera is moved after it was set up, so a view worked out once at creation would give the
// old centre. The second check goes to world and back, which must cancel out.
TEST_F(CoreCamera, UsesTheCameraTransformAtTheTimeOfTheCall) {
  Camera& cam = camera();
  cam.gameObject().setPosition({1, -4, -10});
  EXPECT_EQ(cam.viewportToWorld({0.5f, 0.5f}).xy(), (Vec2{1, -4}));
  EXPECT_EQ(cam.worldToViewport(cam.viewportToWorld({0.2f, 0.7f})).xy(), (Vec2{0.2f, 0.7f}));
}

// A strip reserved along the bottom (a shown banner): the view keeps its
// shape and its world window, scaled down to stand on the strip, centred across.
TEST_F(CoreCamera, AReservedStripShrinksTheViewAboveItKeepingItsShape) {
  Camera& cam = camera();
  engine.setReservedBottom(192);  // a tenth of the height
  // The height left is 1920 - 192 = 1728, the width follows from the shape as 1728 * 0.5625 = 972,
  // and the spare 108 pixels are split into 54 on each side.
  const ScreenArea a = engine.gameArea();
  EXPECT_FLOAT_EQ(a.x, 54);
  EXPECT_FLOAT_EQ(a.y, 192);
  EXPECT_FLOAT_EQ(a.w, 972);
  EXPECT_FLOAT_EQ(a.h, 1728);
  EXPECT_NEAR(cam.aspect(), 0.5625f, 1e-6f);
  // The corners of the unreserved world window must land on the corners of the game area: 54 + 972
  // = 1026 across and 192 + 1728 = 1920 up.
  const Vec2 bottomLeft = cam.worldToScreen({-2.8125f, -2, 0}).xy();
  EXPECT_NEAR(bottomLeft.x, 54, 1e-3f);
  EXPECT_NEAR(bottomLeft.y, 192, 1e-3f);
  const Vec2 topRight = cam.worldToScreen({2.8125f, 8, 0}).xy();
  EXPECT_NEAR(topRight.x, 1026, 1e-3f);
  EXPECT_NEAR(topRight.y, 1920, 1e-3f);
  // The middle of the shrunken area, not of the screen, is the camera's centre.
  const Vec3 back = cam.screenToWorld({540, 192 + 864, 0});
  EXPECT_NEAR(back.x, 0, 1e-4f);
  EXPECT_NEAR(back.y, 3, 1e-4f);
  // The strip never takes more than half the screen.
  engine.setReservedBottom(5000);
  EXPECT_FLOAT_EQ(engine.gameArea().h, 960);
  EXPECT_FLOAT_EQ(engine.gameArea().w, 540);
  // Going back to 0 restores the full width, so the shrinking does not build up from call to call.
  engine.setReservedBottom(0);
  EXPECT_FLOAT_EQ(engine.gameArea().w, 1080);
}

}  // namespace
}  // namespace zibbly::core_test

namespace zibbly::core_test {
namespace {

// A screen taller than 9:16 (a phone) shows more of the world's height and
// never more width: the view stays 2 x 2.8125 wide here, its half-height
// grows with the game area's, up to a 9:18 area, which beyond that stands
// centred with the insets' interface area cut under a notch. A sub-pixel
// difference is rounding, not a taller screen.
TEST_F(CoreCamera, ATallerScreenShowsMoreHeightKeepingTheWorldsWidth) {
  struct Case {
    Vec2 screen;
    float halfHeight;
    ScreenArea area;
  } cases[] = {
      {{1080, 1920}, 5.0f, {0, 0, 1080, 1920}},
      {{1080, 1920.4f}, 5.0f, {0, 0, 1080, 1920.4f}},
      {{1080, 2000}, 5.0f * 2000 / 1920, {0, 0, 1080, 2000}},
      {{1080, 2400}, 5.625f, {0, 120, 1080, 2160}},  // capped at 9:18, centred
      {{1000, 1000}, 5.0f, {218.75f, 0, 562.5f, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.x) + " x " + std::to_string(c.screen.y));
    Camera& cam = camera();
    engine.setScreenSize(c.screen);
    EXPECT_FLOAT_EQ(cam.halfWidth(), 2.8125f);
    EXPECT_NEAR(cam.halfHeight(), c.halfHeight, 1e-4f);
    const ScreenArea a = engine.gameArea();
    EXPECT_FLOAT_EQ(a.x, c.area.x);
    EXPECT_FLOAT_EQ(a.y, c.area.y);
    EXPECT_FLOAT_EQ(a.w, c.area.w);
    EXPECT_FLOAT_EQ(a.h, c.area.h);
    // The view's edges are the area's edges, whatever its height.
    EXPECT_NEAR(cam.viewportToWorld({1, 1, 0}).x, 2.8125f, 1e-5f);
    EXPECT_NEAR(cam.worldToScreen({0, 3 + c.halfHeight, 0}).y, a.y + a.h, 1e-2f);
  }
  // A notch 150 pixels deep reaches 30 into the centred 9:18 area above: the
  // interface keeps clear of it, the world does not.
  engine.setScreenSize({1080, 2400});
  engine.setSafeInsets({150, 0});
  EXPECT_FLOAT_EQ(engine.interfaceArea().h, 2130);
  EXPECT_FLOAT_EQ(engine.gameArea().h, 2160);
}

}  // namespace
}  // namespace zibbly::core_test
