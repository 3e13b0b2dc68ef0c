// The offscreen renderer against a small scene: where sprites land, in what
// order, mirrored and tinted, what is left out, the overlay labels, layers,
// letterboxing and screenshots. Pixels are read back from the drawn frame.

#include <gtest/gtest.h>

#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <SDL_image.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "RenderHarness.hpp"
#include "platform/render/EffectLayer.hpp"
#include "platform/render/TextureCache.hpp"

namespace zibbly {
namespace {

using render_test::addSprite;
using render_test::kBackground;
using render_test::kBlue;
using render_test::kGreen;
using render_test::kRed;
using render_test::near;
using render_test::pixel;
using render_test::RenderHarness;
using render_test::Rgb;

// ----- Sprites in the world -----

struct PlacementCase {
  Vec3 camera;
  Vec3 sprite;
};

class RenderScenePlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(RenderScenePlacement, SpriteCoversItsWorldBoxThroughTheCamera) {
  const PlacementCase c = GetParam();
  RenderHarness h;
  h.build([&](Engine& e) {
    e.scene().find("Main Camera")->setPosition(c.camera);
    addSprite(e, "test_red", c.sprite);
  });
  SurfacePtr f = h.frame();
  ASSERT_TRUE(f);
  // 60 px per unit, origin of the view at (270, 480), y down on screen.
  const int cx = static_cast<int>(270 + (c.sprite.x - c.camera.x) * 60);
  const int cy = static_cast<int>(480 - (c.sprite.y - c.camera.y) * 60);
  EXPECT_EQ(pixel(f.get(), cx, cy), kRed);
  for (const auto& [dx, dy] : {std::pair{-29, 0}, {28, 0}, {0, -29}, {0, 28}})
    EXPECT_EQ(pixel(f.get(), cx + dx, cy + dy), kRed) << dx << "," << dy;
  for (const auto& [dx, dy] : {std::pair{-32, 0}, {31, 0}, {0, -32}, {0, 31}})
    EXPECT_EQ(pixel(f.get(), cx + dx, cy + dy), kBackground) << dx << "," << dy;
  EXPECT_EQ(pixel(f.get(), 5, 5), kBackground);
  EXPECT_EQ(h.renderer().spritesDrawn(), 1);
}

INSTANTIATE_TEST_SUITE_P(Render, RenderScenePlacement,
                         ::testing::Values(PlacementCase{{0, 0, -10}, {0, 0, 0}}, PlacementCase{{0, 0, -10}, {2, 3, 0}},
                                           PlacementCase{{1, -2, -10}, {2, 3, 0}},
                                           PlacementCase{{0, 100, -10}, {-3.5f, 93, 0}}));

struct SortCase {
  int blueOrder, redOrder;
  bool blueCreatedFirst;
  Rgb onTop;
};

class RenderSceneSorting : public ::testing::TestWithParam<SortCase> {};

TEST_P(RenderSceneSorting, HigherOrderOnTopThenLaterCreated) {
  const SortCase c = GetParam();
  RenderHarness h;
  h.build([&](Engine& e) {
    if (c.blueCreatedFirst) addSprite(e, "test_blue", {0, 0, 0}, c.blueOrder);
    addSprite(e, "test_red", {0, 0, 0}, c.redOrder);
    if (!c.blueCreatedFirst) addSprite(e, "test_blue", {0, 0, 0}, c.blueOrder);
  });
  SurfacePtr f = h.frame();
  EXPECT_EQ(pixel(f.get(), 270, 480), c.onTop);
}

INSTANTIATE_TEST_SUITE_P(Render, RenderSceneSorting,
                         ::testing::Values(SortCase{1, 2, true, kRed}, SortCase{2, 1, true, kBlue},
                                           SortCase{-5, -7, false, kBlue}, SortCase{0, 0, true, kRed},
                                           SortCase{0, 0, false, kBlue}));

TEST(RenderScene, NegativeXScaleMirrorsThePicture) {
  RenderHarness h;
  h.build([](Engine& e) {
    addSprite(e, "test_halves", {-2, -3, 0});
    addSprite(e, "test_halves", {2, -3, 0}, 0, {-1, 1, 1});
    // Twice as large and mirrored: the scale's size and its sign both count.
    addSprite(e, "test_halves", {0, 4, 0}, 0, {-2, 2, 1});
  });
  SurfacePtr f = h.frame();
  // Each is 120 x 60 px; sample a quarter in from each end.
  EXPECT_EQ(pixel(f.get(), 150 - 30, 660), kRed);
  EXPECT_EQ(pixel(f.get(), 150 + 30, 660), kGreen);
  EXPECT_EQ(pixel(f.get(), 390 - 30, 660), kGreen);
  EXPECT_EQ(pixel(f.get(), 390 + 30, 660), kRed);
  EXPECT_EQ(pixel(f.get(), 270 - 110, 240), kGreen);
  EXPECT_EQ(pixel(f.get(), 270 + 110, 240), kRed);
  EXPECT_EQ(pixel(f.get(), 270 - 125, 240), kBackground);
}

// The game's characters face left and right as mirror images: the left one
// drawn mirrored must look like the right one, and unmirrored must not.
TEST(RenderScene, MirroredLeftCharacterMatchesTheRightOne) {
  RenderHarness h;
  h.build([](Engine& e) {
    addSprite(e, "left_P1", {-2, 4, 0}, 0, {-1, 1, 1});
    addSprite(e, "left_P1", {-2, -4, 0});
    addSprite(e, "right_P1", {2, 4, 0});
  });
  SurfacePtr f = h.frame();
  // 1 x 1.1 units = 60 x 66 px, top-left corners at x 120 and 360, y 207 and 687.
  auto meanDifference = [&](int ax, int ay, int bx, int by) {
    long total = 0, changed = 0;
    for (int y = 0; y < 66; ++y)
      for (int x = 0; x < 60; ++x) {
        const Rgb a = pixel(f.get(), ax + x, ay + y), b = pixel(f.get(), bx + x, by + y);
        total += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        changed += !(a == kBackground);
      }
    EXPECT_GT(changed, 60 * 66 / 3) << "the character should fill much of its box";
    return static_cast<double>(total) / (60 * 66 * 3);
  };
  EXPECT_LT(meanDifference(120, 207, 360, 207), 3.0);
  EXPECT_GT(meanDifference(120, 687, 360, 207), 15.0);
}

struct TintCase {
  Color color;
  Rgb expected;
};

class RenderSceneTint : public ::testing::TestWithParam<TintCase> {};

TEST_P(RenderSceneTint, ColourMultipliesAndAlphaBlendsOverTheBackground) {
  const TintCase c = GetParam();
  RenderHarness h;
  h.build([&](Engine& e) { addSprite(e, "test_white", {0, 0, 0}, 0, {1, 1, 1}, c.color); });
  SurfacePtr f = h.frame();
  const Rgb got = pixel(f.get(), 270, 480);
  EXPECT_TRUE(near(got, c.expected, 3)) << got << " expected " << c.expected;
  // Held for half a second, the tint is baked into a copy of the picture: the same.
  for (int i = 0; i < 30; ++i) f = h.frame();
  const Rgb baked = pixel(f.get(), 270, 480);
  EXPECT_TRUE(near(baked, got, 1)) << baked << " first drawn " << got;
}

INSTANTIATE_TEST_SUITE_P(Render, RenderSceneTint,
                         ::testing::Values(TintCase{{1, 1, 1, 1}, {255, 255, 255}}, TintCase{{1, 0, 0, 1}, {255, 0, 0}},
                                           TintCase{{0.5f, 0.5f, 1, 1}, {128, 128, 255}},
                                           // (255 + background) / 2
                                           TintCase{{1, 1, 1, 0.5f}, {0x88, 0x90, 0x98}},
                                           TintCase{{0, 1, 0, 0.25f}, {12, 88, 36}},
                                           TintCase{{1, 1, 1, 0}, kBackground}));

TEST(RenderScene, DrawsOnlyLiveRenderersInView) {
  RenderHarness h;
  h.build([](Engine& e) {
    addSprite(e, "test_red", {0, 0, 0});
    addSprite(e, "test_blue", {0, 2, 0}).gameObject().setActive(false);
    addSprite(e, "test_blue", {0, -2, 0}).setEnabled(false);
    addSprite(e, "test_blue", {5.1f, 0, 0});  // just right of the view (half-width 4.5)
    addSprite(e, "test_blue", {0, 9, 0});     // above it
    addSprite(e, "test_blue", {4.4f, 0, 0});  // its left edge shows
    e.scene().createObject("No sprite").addComponent<SpriteRenderer>();
  });
  SurfacePtr f = h.frame();
  EXPECT_EQ(h.renderer().spritesDrawn(), 2);
  EXPECT_EQ(pixel(f.get(), 270, 360), kBackground);
  EXPECT_EQ(pixel(f.get(), 270, 600), kBackground);
  EXPECT_EQ(pixel(f.get(), 538, 480), kBlue);
}

// A strip reserved along the bottom (a shown banner): the world is drawn in
// the game area above it, at that area's scale, and nothing of it spills
// into the strip or the bars beside the area, which stay black.
TEST(RenderScene, AReservedStripKeepsTheWorldInTheGameAreaAboveIt) {
  RenderHarness h;
  h.build([](Engine& e) {
    addSprite(e, "test_red", {0, 0, 0});
    addSprite(e, "test_blue", {4.4f, -7.9f, 0});  // straddles the area's right and bottom edges
  });
  h.engine().setReservedBottom(96);  // the area: x 27..513, y 0..864 from the top, 54 px per unit
  SurfacePtr f = h.frame();
  EXPECT_FLOAT_EQ(h.renderer().pixelsPerUnit(), 54.0f);
  EXPECT_EQ(pixel(f.get(), 270, 432), kRed);
  EXPECT_EQ(pixel(f.get(), 270 + 25, 432 + 25), kRed);
  EXPECT_EQ(pixel(f.get(), 270 + 29, 432), kBackground);
  EXPECT_EQ(pixel(f.get(), 505, 860), kBlue);
  const Rgb black{0, 0, 0};
  EXPECT_EQ(pixel(f.get(), 518, 860), black) << "beside the area";
  EXPECT_EQ(pixel(f.get(), 505, 870), black) << "in the strip";
  EXPECT_EQ(pixel(f.get(), 10, 100), black);
  EXPECT_EQ(pixel(f.get(), 30, 100), kBackground);
  const Vec2 p = h.renderer().worldToPixels({0, 0, 0});
  EXPECT_FLOAT_EQ(p.x, 270.0f);
  EXPECT_FLOAT_EQ(p.y, 432.0f);
}

// On a phone: the banner's strip kept at the bottom of a 9:16 column of a
// screen wider than that, the world above it; the safe-area insets reach
// the engine; everything outside the game area (the bars beside the column,
// the strip) shows the backdrop picture; and a sprite that lies wholly
// outside the game area (in the strip) is not drawn at all.
TEST(RenderScene, TheStripTheInsetsAndTheBackdropAroundTheGameArea) {
  RenderHarness h(600, 960);
  h.engine().setBannerStripPerWidth(50.0f / 320.0f);
  h.renderer().setInsetsSource([] { return SafeInsets{40, 20}; });
  h.renderer().setBackdrop("test_halves");  // red left half, green right half
  h.build([](Engine& e) {
    addSprite(e, "test_white", {0, 0, 0});
    addSprite(e, "test_blue", {0, -9.2f, 0});  // under the view's bottom edge, in the strip
  });
  SurfacePtr f = h.frame();
  const PixelRect v = fitViewport(600, 960, 50.0f / 320.0f, 20);
  EXPECT_EQ(h.engine().screenSize(), Vec2(static_cast<float>(v.w), static_cast<float>(v.h)));
  EXPECT_EQ(h.engine().safeInsets(), (SafeInsets{40, 20}));
  const ScreenArea a = h.engine().gameArea();
  EXPECT_FLOAT_EQ(a.y, 20 + static_cast<float>(v.w) * 50.0f / 320.0f);
  EXPECT_EQ(h.renderer().spritesDrawn(), 1) << "the sprite in the strip is culled";
  const int stripY = 960 - 10, areaMiddle = static_cast<int>(960 - a.y - a.h / 2);
  EXPECT_EQ(pixel(f.get(), 5, areaMiddle), kRed) << "the bar on the left: the backdrop's left half";
  EXPECT_EQ(pixel(f.get(), 595, areaMiddle), kGreen) << "on the right, its right half";
  EXPECT_EQ(pixel(f.get(), 200, stripY), kRed) << "the strip shows it too";
  EXPECT_EQ(pixel(f.get(), 400, stripY), kGreen);
  EXPECT_EQ(pixel(f.get(), 300, areaMiddle), (Rgb{255, 255, 255})) << "the world is in the game area";
  EXPECT_EQ(pixel(f.get(), v.x + 3, 5), kBackground);
}

// An opaque picture over the whole view hides what is drawn before it: the
// background colour, lower sprites and the world layers among them are not
// drawn at all. One that is faded, or leaves a strip of the view, hides nothing.
TEST(RenderScene, WhatAnOpaqueBackdropHidesIsNotDrawn) {
  struct Case {
    const char* what;
    Vec3 backdropScale;
    float alpha;
    bool hides;
    int reservedBottom = 0;
  };
  const Case cases[] = {
      {"covers the view", {10, 17, 1}, 1.0f, true},
      {"faded", {10, 17, 1}, 0.5f, false},
      {"narrower than the view", {8.9f, 17, 1}, 1.0f, false},
      // The game area above a reserved strip is 486x864 px at 54 px a unit.
      {"covers the game area, not the view", {9.2f, 16.2f, 1}, 1.0f, true, 96},
      {"narrower than the game area", {8.8f, 16.2f, 1}, 1.0f, false, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderHarness h;
    h.build([&](Engine& e) {
      addSprite(e, "test_red", {0, 0, 0}, 0);
      addSprite(e, "test_blue", {0, 0, 0}, 1, c.backdropScale, Color{1, 1, 1, c.alpha});
      addSprite(e, "test_white", {2, 3, 0}, 2);
    });
    h.engine().setReservedBottom(static_cast<float>(c.reservedBottom));
    int worldLayerCalls = 0;
    h.renderer().addLayer(-5, [&](Renderer&) { ++worldLayerCalls; });
    h.frame();  // the first frame goes through its layers once more, to learn its pictures
    worldLayerCalls = 0;
    SurfacePtr f = h.frame();
    const int ppu = c.reservedBottom ? 54 : 60, cy = c.reservedBottom ? 432 : 480;
    EXPECT_EQ(h.renderer().spritesDrawn(), c.hides ? 2 : 3);
    EXPECT_EQ(worldLayerCalls, c.hides ? 0 : 1);
    EXPECT_EQ(pixel(f.get(), 270 + 2 * ppu, cy - 3 * ppu), (Rgb{255, 255, 255}));
    if (c.hides) {
      EXPECT_EQ(pixel(f.get(), 270, cy), kBlue);
    }
    if (c.alpha < 1.0f) {
      EXPECT_TRUE(near(pixel(f.get(), 270, cy), {128, 0, 128}, 3)) << "red through blue";
    }
    if (!c.hides && c.alpha == 1.0f) {
      EXPECT_EQ(pixel(f.get(), c.reservedBottom ? 28 : 0, cy), kBackground);
    }
    if (c.reservedBottom) {
      EXPECT_EQ(pixel(f.get(), 270, 900), (Rgb{0, 0, 0})) << "the strip";
      EXPECT_EQ(pixel(f.get(), 10, 100), (Rgb{0, 0, 0})) << "beside the area";
    }
  }
}

// A sprite sliding by fractions of a pixel keeps its size in whole pixels,
// so it is rasterised once, not again whenever its edges round differently.
TEST(RenderScene, AMovingSpriteIsRasterisedOnce) {
  RenderHarness h(1000, 1000);  // 62.5 px per unit: sizes are not whole pixels
  GameObject* player = nullptr;
  h.build([&](Engine& e) { player = &addSprite(e, "left_P1", {0, 0, 0}).gameObject(); });
  for (int frame = 0; frame < 12; ++frame) {
    player->translate({0.0061f, 0.0137f, 0.0f});
    h.frame();
  }
  EXPECT_EQ(h.renderer().textures().rasterisations(), 1u);
}

// The scene checks its sprites when it is built; a file that vanishes after
// that is logged once and skipped, and the rest of the frame still draws.
TEST(RenderScene, SpriteFileGoneAtDrawTimeIsSkippedAndLoggedOnce) {
  RenderHarness h;
  h.build([](Engine& e) {
    SpriteRenderer& ghost = e.scene().createObject("Ghost").addComponent<SpriteRenderer>();
    ghost.sprite = Sprite{"ghost", {1, 1}};
    addSprite(e, "test_red", {0, 0, 0});
  });
  for (int i = 0; i < 3; ++i) h.frame();
  SurfacePtr f = h.frame();
  EXPECT_EQ(pixel(f.get(), 270, 480), kRed);
  EXPECT_EQ(render_test::count(h.logText(), "'ghost'"), 1) << h.logText();
}

// A world layer draws at a sprite's depth: over the sprites whose order is
// not above its own, under the rest, clipped to the game area; a screen
// layer of the same order draws over every sprite; without a camera there
// is no world to draw it in.
TEST(RenderScene, AWorldLayerDrawsAmongTheSpritesAtItsOrder) {
  RenderHarness h;
  h.build([](Engine& e) {
    addSprite(e, "test_red", {0, 0, 0}, 5, {4, 4, 1});  // 240 px square at the middle
    addSprite(e, "test_blue", {0, 0, 0}, 6);            // 60 px square over it
  });
  h.engine().setReservedBottom(96);  // the game area ends 864 px down
  Renderer& r = h.renderer();
  // Green across the middle row and down into the strip; white at the top left, later.
  r.addWorldLayer(5, [](Renderer& rr) {
    rr.fillRect({0, 402, 540, 20}, Color::rgb(0x00FF00));
    rr.fillRect({260, 700, 20, 260}, Color::rgb(0x00FF00));
  });
  r.addLayer(5, [](Renderer& rr) { rr.fillRect({0, 0, 20, 20}, Color::rgb(0xFFFFFF)); });
  SurfacePtr f = h.frame();
  // The area's view: 54 px a unit, its middle at (270, 432).
  EXPECT_EQ(pixel(f.get(), 270, 432), kBlue) << "the higher sprite covers the layer";
  EXPECT_EQ(pixel(f.get(), 200, 410), kGreen) << "the layer covers the sprite of its own order";
  EXPECT_EQ(pixel(f.get(), 30, 410), kGreen);
  EXPECT_EQ(pixel(f.get(), 10, 410), (Rgb{0, 0, 0})) << "not beside the game area";
  EXPECT_EQ(pixel(f.get(), 270, 800), kGreen);
  EXPECT_EQ(pixel(f.get(), 270, 900), (Rgb{0, 0, 0})) << "not in the strip under the game area";
  EXPECT_EQ(pixel(f.get(), 10, 10), (Rgb{255, 255, 255})) << "the screen layer, wherever it draws";

  RenderHarness bare;
  bare.engine().registerScene("Empty", [](Engine&) {});
  bare.engine().loadSceneNow("Empty");
  int calls = 0;
  bare.renderer().addWorldLayer(5, [&](Renderer&) { ++calls; });
  bare.frame();
  bare.frame();
  EXPECT_EQ(calls, 0);
}

// A pose stretches the drawn picture about the bottom of its box: a
// squashed character keeps its feet on the ground, and its bounds do not
// change.
TEST(RenderScene, APoseStretchesThePictureAboutTheBottomOfItsBox) {
  RenderHarness h;
  SpriteRenderer* sprite = nullptr;
  h.build([&](Engine& e) { sprite = &addSprite(e, "test_red", {0, 0, 0}); });
  sprite->pose = {2.0f, 0.5f};
  SurfacePtr f = h.frame();
  // 60 px a unit: the box is 120 x 30 px, its bottom at y 510 as unposed.
  EXPECT_EQ(pixel(f.get(), 270 - 58, 500), kRed);
  EXPECT_EQ(pixel(f.get(), 270 + 58, 500), kRed);
  EXPECT_EQ(pixel(f.get(), 270 - 62, 500), kBackground);
  EXPECT_EQ(pixel(f.get(), 270, 508), kRed);
  EXPECT_EQ(pixel(f.get(), 270, 512), kBackground);
  EXPECT_EQ(pixel(f.get(), 270, 482), kRed);
  EXPECT_EQ(pixel(f.get(), 270, 478), kBackground);
  EXPECT_EQ(sprite->boundsSize(), (Vec2{1.0f, 1.0f}));
}

// A squash easing back and a puff of dust growing pass through a new size
// every frame or two: their pictures are made once, at rest and at the sprite's own
// size, and scaled, not rasterised again for every size they pass.
TEST(RenderScene, PosesAndGrowingMarksAreScaledFromOnePicture) {
  RenderHarness h;
  SpriteRenderer* sprite = nullptr;
  EffectLayer* fx = nullptr;
  Sprite puff;
  h.build([&](Engine& e) {
    sprite = &addSprite(e, "test_red", {-2, 0, 0});
    fx = &e.scene().createObject("Effects").addComponent<EffectLayer>();
    puff = e.sprites().load("test_blue");
  });
  h.frame();
  const std::uint64_t made = h.renderer().textures().rasterisations();
  for (int frame = 0; frame < 12; ++frame) {
    const float t = static_cast<float>(frame) / 12.0f;
    sprite->pose = {1.3f - 0.3f * t, 0.7f + 0.3f * t};
    fx->clear();
    fx->marks.push_back({puff, {2, 0, 0}, {0.5f + t, 0.5f + t}, Color{1, 1, 1, 1.0f - 0.5f * t}, false});
    h.frame();
    h.frame();  // a size held for a frame is one the cache would make exactly
  }
  EXPECT_LE(h.renderer().textures().rasterisations(), made + 1) << "the puff's one picture, the pose none";
  fx->clear();
  fx->marks.push_back({puff, {2, 0, 0}, {1.5f, 1.5f}, Color{1, 1, 1, 1}, false});
  SurfacePtr f = h.frame();
  EXPECT_EQ(pixel(f.get(), 270 + 120, 480), kBlue) << "still drawn, scaled";
}

// A sky shaded by the height of the climb: an opaque picture over the view
// under an opaque tint is copied tinted on the renderer within two frames,
// in the middle of drawing the frame, and the frame goes on as before: what
// is drawn after it, the game area's clip and the strip under it. Offscreen
// and through a window, whose frame is itself drawn into a texture.
TEST(RenderScene, AShadedBackdropIsCopiedOnceAndTheFrameGoesOn) {
  struct DummyVideo {
    DummyVideo() { SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE); }
    ~DummyVideo() { SDL_ResetHint(SDL_HINT_VIDEODRIVER); }
  } dummyVideo;
  RenderHarness h;
  h.build([](Engine& e) {
    addSprite(e, "test_white", {0, 0, 0}, -100, {10, 17, 1}, Color{0.5f, 0.75f, 1.0f, 1.0f});
    addSprite(e, "test_red", {0, 0, 0}, 0);
    addSprite(e, "test_blue", {0, -8.0f, 0}, 1);  // straddles the bottom of the game area
  });
  h.engine().setReservedBottom(96);
  std::unique_ptr<Renderer> window;
  try {
    window = Renderer::createWindowed("Zibbly test", 540, 960);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "no window here: " << e.what();
  }
  for (Renderer* r : {&h.renderer(), window.get()}) {
    if (!r) continue;
    SCOPED_TRACE(r->windowed() ? "window" : "offscreen");
    r->attach(h.engine());
    auto frame = [&] {
      r->frameStart(h.engine());
      r->render(h.engine());
      r->renderOverlay(h.engine());
      return r->captureFrame();
    };
    frame();
    const std::uint64_t made = r->textures().rasterisations();
    for (int i = 0; i < 3; ++i) {
      SurfacePtr f = frame();
      ASSERT_TRUE(f);
      EXPECT_TRUE(near(pixel(f.get(), 50, 50), {128, 191, 255}, 1)) << i;
      EXPECT_EQ(pixel(f.get(), 270, 432), kRed) << i;
      EXPECT_EQ(pixel(f.get(), 270, 860), kBlue) << i;
      EXPECT_EQ(pixel(f.get(), 270, 870), (Rgb{0, 0, 0})) << i;
    }
    EXPECT_EQ(r->textures().rasterisations(), made) << "copied, not rasterised again";
  }
}

// An effect layer draws its list in the world at its order while it is
// live: pictures and filled boxes at world points, labels over them.
TEST(RenderScene, AnEffectLayerDrawsItsMarksWhileItIsLive) {
  RenderHarness h;
  EffectLayer* fx = nullptr;
  h.build([&](Engine& e) {
    addSprite(e, "test_red", {0, 0, 0}, 0, {9, 16, 1});
    addSprite(e, "test_white", {-2, 2, 0}, 3);
    GameObject& o = e.scene().createObject("Effects");
    fx = &o.addComponent<EffectLayer>();
    fx->sortingOrder = 2;
    fx->marks.push_back({e.sprites().load("test_blue"), {2, 2, 0}, {1, 1}, Color{}, false});
    fx->marks.push_back({Sprite{}, {-2, 2, 0}, {2, 0.5f}, Color::rgb(0x00FF00), false});
    fx->labels.push_back({"88", {0, -3, 0}, {3, 1}, 0.8f, Color::rgb(0x0000FF), Color{0, 0, 0, 0}});
  });
  SurfacePtr f = h.frame();
  EXPECT_EQ(pixel(f.get(), 270 + 120, 480 - 120), kBlue);
  EXPECT_EQ(pixel(f.get(), 270 - 120, 480 - 120), (Rgb{255, 255, 255})) << "under the higher sprite";
  EXPECT_EQ(pixel(f.get(), 270 - 175, 480 - 120), kGreen) << "the box, wider than the sprite";
  int blue = 0;
  for (int y = 640; y < 680; ++y)
    for (int x = 220; x < 320; ++x) blue += pixel(f.get(), x, y) == kBlue;
  EXPECT_GT(blue, 100) << "the label";
  fx->gameObject().setActive(false);
  f = h.frame();
  EXPECT_EQ(pixel(f.get(), 270 + 120, 480 - 120), kRed) << "its layer went with it";
  fx->gameObject().setActive(true);
  f = h.frame();
  EXPECT_EQ(pixel(f.get(), 270 + 120, 480 - 120), kBlue);
}

TEST(RenderScene, NoCameraDrawsBlackAndTheLayersStillRun) {
  RenderHarness h;
  h.engine().registerScene("Empty", [](Engine& e) { addSprite(e, "test_red", {0, 0, 0}); });
  h.engine().loadSceneNow("Empty");
  h.renderer().addLayer(0, [](Renderer& r) { r.fillRect({10, 10, 20, 20}, Color::rgb(0x00FF00)); });
  SurfacePtr f = h.frame();
  EXPECT_EQ(pixel(f.get(), 270, 480), (Rgb{0, 0, 0}));
  EXPECT_EQ(pixel(f.get(), 15, 15), kGreen);
}

// ----- Overlay labels and layers -----

class Labeller : public Behaviour<Labeller> {
 public:
  ZIBBLY_COMPONENT(Labeller)
  OverlayRect rect;
  std::string text;
  LabelStyle style;
  void onOverlay() override { engine().overlay().label(rect, text, style); }
};

struct Box {
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
};

// The bounding box of everything that is not the background.
Box drawnBox(SDL_Surface* f) {
  Box b;
  for (int y = 0; y < f->h; ++y)
    for (int x = 0; x < f->w; ++x)
      if (!(pixel(f, x, y) == kBackground)) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
      }
  return b;
}

class RenderOverlayLabel : public ::testing::TestWithParam<LabelStyle::Align> {};

TEST_P(RenderOverlayLabel, DrawsTextAlignedInItsRectWithAnOutline) {
  const LabelStyle::Align align = GetParam();
  RenderHarness h;
  h.build([&](Engine& e) {
    Labeller& l = e.scene().createObject("Score").addComponent<Labeller>();
    l.rect = {40, 100, 300, 80};
    l.text = "1234";
    l.style.fontSize = 40;
    l.style.color = Color::rgb(0xFFE000);
    l.style.outline = Color::rgb(0x000000);
    l.style.align = align;
  });
  SurfacePtr f = h.frame();
  const Box b = drawnBox(f.get());
  ASSERT_GE(b.x1, 0) << "nothing drawn";
  // Inside the rect (the outline may reach 2 px past the glyphs), centred vertically.
  EXPECT_GE(b.x0, 40 - 3);
  EXPECT_LE(b.x1, 340 + 3);
  EXPECT_GE(b.y0, 100);
  EXPECT_LE(b.y1, 180);
  EXPECT_NEAR((b.y0 + b.y1) / 2.0, 140, 8);
  EXPECT_GT(b.x1 - b.x0, 60);  // four digits of 40 px
  switch (align) {
    case LabelStyle::Align::Left: EXPECT_NEAR(b.x0, 40, 4); break;
    case LabelStyle::Align::Center: EXPECT_NEAR((b.x0 + b.x1) / 2.0, 190, 3); break;
    case LabelStyle::Align::Right: EXPECT_NEAR(b.x1, 340, 4); break;
  }
  int fill = 0, outline = 0;
  for (int y = b.y0; y <= b.y1; ++y)
    for (int x = b.x0; x <= b.x1; ++x) {
      const Rgb p = pixel(f.get(), x, y);
      fill += near(p, {0xFF, 0xE0, 0x00}, 10);
      outline += near(p, {0, 0, 0}, 10);
    }
  EXPECT_GT(fill, 200);
  EXPECT_GT(outline, 200);
}

INSTANTIATE_TEST_SUITE_P(Render, RenderOverlayLabel,
                         ::testing::Values(LabelStyle::Align::Left, LabelStyle::Align::Center,
                                           LabelStyle::Align::Right));

TEST(RenderOverlay, LongTextWrapsInsideANarrowBox) {
  RenderHarness h;
  h.build([](Engine& e) {
    Labeller& l = e.scene().createObject("Note").addComponent<Labeller>();
    l.rect = {100, 300, 200, 200};
    l.text = "tilt the phone to steer left and right";
    l.style.fontSize = 24;
    l.style.outline = Color::rgb(0, 0.0f);  // no outline
  });
  SurfacePtr f = h.frame();
  const Box b = drawnBox(f.get());
  EXPECT_GE(b.x0, 100);
  EXPECT_LE(b.x1, 300);
  EXPECT_GT(b.y1 - b.y0, 2 * 24) << "expected several lines";
}

TEST(RenderOverlay, LayersDrawByOrderAroundTheLabels) {
  RenderHarness h;
  h.build([](Engine& e) {
    Labeller& l = e.scene().createObject("Score").addComponent<Labeller>();
    l.rect = {50, 0, 100, 50};
    l.text = "88";
  });
  Renderer& r = h.renderer();
  r.addLayer(10, [](Renderer& rr) { rr.fillRect({100, 100, 50, 50}, Color::rgb(0xFF0000)); });
  r.addLayer(5, [](Renderer& rr) { rr.fillRect({100, 100, 80, 50}, Color::rgb(0x0000FF)); });
  r.addLayer(7, [](Renderer&) { throw std::runtime_error("broken widget"); });
  // Below the labels, the label covers it; from kAboveLabels up, it covers the label.
  r.addLayer(20, [](Renderer& rr) { rr.fillRect({0, 0, 540, 60}, Color::rgb(0x0000FF)); });
  const int cover = r.addLayer(Renderer::kAboveLabels, [](Renderer& rr) {
    rr.fillRect({50, 0, 20, 60}, Color::rgb(0x00FF00));
  });

  SurfacePtr f = h.frame();
  EXPECT_EQ(pixel(f.get(), 120, 120), kRed);
  EXPECT_EQ(pixel(f.get(), 170, 120), kBlue);
  for (int y = 0; y < 60; ++y) ASSERT_EQ(pixel(f.get(), 60, y), kGreen) << y;
  int label = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 70; x < 150; ++x) label += !(pixel(f.get(), x, y) == kBlue);
  EXPECT_GT(label, 50) << "the label draws over the layer below it";
  EXPECT_NE(h.logText().find("broken widget"), std::string::npos);

  r.removeLayer(cover);
  f = h.frame();
  EXPECT_EQ(pixel(f.get(), 60, 55), kBlue);
  EXPECT_EQ(pixel(f.get(), 120, 120), kRed) << "the failing layer does not stop the others";
}

TEST(RenderOverlay, RoundedRectHasRoundCornersAndBlendsEvenly) {
  RenderHarness h;
  h.build();
  h.renderer().addLayer(0, [](Renderer& r) {
    r.fillRoundedRect({100, 100, 200, 100}, 20, Color::rgb(0xFFFFFF, 0.5f));
    r.fillRoundedRect({100, 300, 200, 100}, 500, Color::rgb(0xFFFFFF));  // radius clamps to 50: a pill
  });
  SurfacePtr f = h.frame();
  const Rgb half = pixel(f.get(), 200, 150);
  EXPECT_TRUE(near(half, {0x88, 0x90, 0x98}, 3)) << half;
  // The middle, the side strips and the straight part of a corner all blend once.
  for (const auto& [x, y] : {std::pair{102, 150}, {297, 150}, {200, 101}, {200, 198}, {119, 101}, {101, 119}})
    EXPECT_EQ(pixel(f.get(), x, y), half) << x << "," << y;
  EXPECT_EQ(pixel(f.get(), 100, 100), kBackground);
  EXPECT_EQ(pixel(f.get(), 299, 199), kBackground);
  EXPECT_EQ(pixel(f.get(), 104, 104), kBackground);  // outside the 20 px arc
  EXPECT_TRUE(near(pixel(f.get(), 100, 350), {255, 255, 255}, 3));
  EXPECT_EQ(pixel(f.get(), 110, 305), kBackground);
  EXPECT_EQ(pixel(f.get(), 200, 300), (Rgb{255, 255, 255}));
}

// A panel over the translucent layers of its shadow is drawn one rectangle
// at a time in its first frame, as one picture from the second: the same.
TEST(RenderOverlay, RoundedRectsDrawnAsOnePictureLookAsDrawnInTurn) {
  RenderHarness h;
  h.build();
  h.renderer().addLayer(0, [](Renderer& r) {
    for (int i = 4; i >= 1; --i) {
      const float grow = 6.0f * static_cast<float>(i);
      r.fillRoundedRect({100 - grow, 108 - grow, 300 + 2 * grow, 200 + 2 * grow}, 24 + grow, Color{0, 0, 0, 0.1f});
    }
    r.fillRoundedRect({100, 100, 300, 200}, 24, Color::rgb(0xF0E0C0, 0.9f));
  });
  SurfacePtr inTurn = h.frame();
  const std::size_t before = h.renderer().shapes().count();
  SurfacePtr together = h.frame();
  EXPECT_EQ(h.renderer().shapes().count(), before + 1) << "drawn as one picture";
  int worst = 0;
  for (int y = 60; y < 350; ++y)
    for (int x = 60; x < 450; ++x) {
      const Rgb a = pixel(inTurn.get(), x, y), b = pixel(together.get(), x, y);
      worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
  EXPECT_LE(worst, 2);
  EXPECT_TRUE(near(pixel(together.get(), 250, 200), {0xE0, 0xD0, 0xB0}, 12));
}

TEST(RenderOverlay, DrawImageAndDrawSprite) {
  RenderHarness h;
  h.build();
  const Sprite halves = h.engine().sprites().load("test_halves");
  h.renderer().addLayer(0, [&](Renderer& r) {
    r.drawImage("test_halves", {10, 10, 100, 50});
    r.drawImage("test_halves", {10, 100, 100, 50}, Color::rgb(0xFFFFFF), true);
    r.drawImage("not_a_sprite", {10, 200, 100, 50});
    r.drawSprite(halves, {0, 0, 0}, {2, 1}, false, Color::rgb(0xFFFFFF));
  });
  SurfacePtr f = h.frame();
  EXPECT_EQ(pixel(f.get(), 30, 35), kRed);
  EXPECT_EQ(pixel(f.get(), 90, 35), kGreen);
  EXPECT_EQ(pixel(f.get(), 30, 125), kGreen);
  EXPECT_EQ(pixel(f.get(), 90, 125), kRed);
  EXPECT_EQ(pixel(f.get(), 30, 225), kBackground);
  EXPECT_EQ(pixel(f.get(), 270 - 30, 480), kRed);
  EXPECT_EQ(pixel(f.get(), 270 + 30, 480), kGreen);
  EXPECT_NE(h.logText().find("not_a_sprite"), std::string::npos);
}

// ----- Letterboxing -----

struct FitCase {
  int w, h;
  float strip, bottomInset;
  PixelRect expected;
};

class RenderViewportFit : public ::testing::TestWithParam<FitCase> {};

// The game's column: the whole height, and the whole width unless the part
// above the banner's strip (and a home bar under it) would be wider than 9:16.
TEST_P(RenderViewportFit, WholeHeightAndAColumnAtLeastAsTallAs9To16AboveTheStrip) {
  const FitCase c = GetParam();
  EXPECT_EQ(fitViewport(c.w, c.h, c.strip, c.bottomInset), c.expected);
}

constexpr float kBanner = 50.0f / 320.0f;
INSTANTIATE_TEST_SUITE_P(
    Render, RenderViewportFit,
    ::testing::Values(FitCase{540, 960, 0, 0, {0, 0, 540, 960}}, FitCase{1080, 1920, 0, 0, {0, 0, 1080, 1920}},
                      FitCase{1000, 1000, 0, 0, {218, 0, 563, 1000}}, FitCase{1920, 1080, 0, 0, {656, 0, 608, 1080}},
                      // Taller than 9:16: all of it (the world shows more height).
                      FitCase{540, 1200, 0, 0, {0, 0, 540, 1200}},
                      // With the banner's strip: a 9:16 screen keeps a 9:16 box above it.
                      FitCase{540, 960, kBanner, 0, {21, 0, 497, 960}},
                      FitCase{360, 640, kBanner, 0, {14, 0, 331, 640}},
                      // A 19.5:9 phone keeps all its width, home bar or not.
                      FitCase{390, 844, kBanner, 0, {0, 0, 390, 844}}, FitCase{390, 844, kBanner, 34, {0, 0, 390, 844}},
                      // A landscape desktop: a centred column.
                      FitCase{1600, 900, kBanner, 0, {567, 0, 466, 900}}, FitCase{0, 500, 0, 0, {0, 0, 0, 0}}));

TEST(RenderViewport, SquareTargetIsLetterboxedAndMapsWindowPoints) {
  RenderHarness h(1000, 1000);
  h.build([](Engine& e) {
    addSprite(e, "test_red", {0, 0, 0});
    addSprite(e, "test_blue", {4.4f, 3, 0});  // reaches past the view's right edge, into the bar
  });
  EXPECT_EQ(h.engine().screenSize(), Vec2(563, 1000));
  Renderer& r = h.renderer();
  EXPECT_FLOAT_EQ(r.pixelsPerUnit(), 62.5f);
  // Window pixels (origin top-left) to screen points (viewport, origin bottom-left), at pixel centres.
  EXPECT_EQ(r.windowToScreen(218, 0), Vec2(0.5f, 999.5f));
  EXPECT_EQ(r.windowToScreen(780, 999), Vec2(562.5f, 0.5f));
  EXPECT_EQ(r.windowToScreen(499, 499), Vec2(281.5f, 500.5f));
  EXPECT_LT(r.windowToScreen(100, 500).x, 0.0f);
  EXPECT_GT(r.windowToScreen(900, 500).x, 563.0f);
  // The camera agrees: the viewport's centre is the world origin.
  const Vec3 w = h.engine().mainCamera()->screenToWorld(Vec3(r.windowToScreen(499, 499)));
  EXPECT_NEAR(w.x, 0.0f, 0.02f);
  EXPECT_NEAR(w.y, 0.0f, 0.02f);

  SurfacePtr f = h.frame();
  ASSERT_EQ(f->w, 1000);
  EXPECT_EQ(pixel(f.get(), 100, 500), (Rgb{0, 0, 0}));
  EXPECT_EQ(pixel(f.get(), 900, 500), (Rgb{0, 0, 0}));
  EXPECT_EQ(pixel(f.get(), 230, 10), kBackground);
  EXPECT_EQ(pixel(f.get(), 500, 500), kRed);
  EXPECT_EQ(pixel(f.get(), 500 - 30, 500), kRed);
  EXPECT_EQ(pixel(f.get(), 500 - 34, 500), kBackground);
  // World x 4.4 is at viewport x 556.5; the bar starts at window x 781.
  EXPECT_EQ(pixel(f.get(), 779, 312), kBlue);
  EXPECT_EQ(pixel(f.get(), 782, 312), (Rgb{0, 0, 0}));
}

TEST(RenderViewport, HighDpiWindowPointsMapToTheirPixels) {
  // A 500 x 500 point window drawn with 1000 x 1000 pixels (scale 2), letterboxed as above.
  const SDL_Point points{500, 500}, pixels{1000, 1000};
  const PixelRect fit = fitViewport(pixels.x, pixels.y);
  const SDL_Rect v{fit.x, fit.y, fit.w, fit.h};
  struct Case {
    int wx, wy;
    Vec2 screen;
  };
  const Case cases[] = {
      {109, 0, {1.0f, 999.0f}},      // the first point inside the bar's edge: pixels 218-219
      {390, 499, {563.0f, 1.0f}},    // the last, half on the bar: pixels 780-781, centred on the edge
      {250, 250, {283.0f, 499.0f}},  // the middle
  };
  for (const Case& c : cases) EXPECT_EQ(Renderer::windowToScreen(c.wx, c.wy, points, pixels, v), c.screen) << c.wx;

  // The renderer's own: on the bars is outside.
  RenderHarness h(1000, 1000);
  h.build([](Engine&) {});
  EXPECT_EQ(h.renderer().windowToViewport(100, 500), std::nullopt);
  EXPECT_EQ(h.renderer().windowToViewport(900, 500), std::nullopt);
  EXPECT_EQ(h.renderer().windowToViewport(499, 499), Vec2(281.5f, 500.5f));
}

// ----- Screenshots -----

TEST(RenderScreenshot, WritesAPngOfTheLastFrame) {
  RenderHarness h;
  h.build([](Engine& e) { addSprite(e, "test_red", {1, 1, 0}); });
  const auto file = h.assets().root() / "shot.png";
  EXPECT_FALSE(h.renderer().saveScreenshot(file)) << "no frame drawn yet";
  EXPECT_FALSE(std::filesystem::exists(file));

  h.frame();
  ASSERT_TRUE(h.renderer().saveScreenshot(file));
  SurfacePtr png(IMG_Load(file.string().c_str()));
  ASSERT_TRUE(png) << IMG_GetError();
  EXPECT_EQ(png->w, 540);
  EXPECT_EQ(png->h, 960);
  EXPECT_EQ(pixel(png.get(), 330, 420), kRed);
  EXPECT_EQ(pixel(png.get(), 10, 10), kBackground);
}

// The picture is written to a temporary of its own: a `.part` link planted
// beside it is neither written through nor renamed over the picture.
TEST(RenderScreenshot, APlantedPartLinkIsLeftAlone) {
  RenderHarness h;
  h.build([](Engine& e) { addSprite(e, "test_red", {1, 1, 0}); });
  h.frame();
  const auto file = h.assets().root() / "shot.png";
  const auto victim = h.assets().root() / "victim.txt";
  std::ofstream(victim) << "precious";
  std::filesystem::create_symlink(victim, h.assets().root() / "shot.png.part");
  ASSERT_TRUE(h.renderer().saveScreenshot(file));
  EXPECT_FALSE(std::filesystem::is_symlink(file));
  SurfacePtr png(IMG_Load(file.string().c_str()));
  EXPECT_TRUE(png) << IMG_GetError();
  std::ifstream in(victim);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "precious");
  EXPECT_TRUE(std::filesystem::is_symlink(h.assets().root() / "shot.png.part"));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(h.assets().root())) ++files;
  EXPECT_EQ(files, 5u) << "sprites, fonts, the victim, its link and the picture: no temporary left";
}

TEST(RenderScreenshot, UnwritablePathFailsAndLeavesNoFile) {
  RenderHarness h;
  h.build();
  h.frame();
  const auto dir = h.assets().root() / "missing-dir";
  EXPECT_FALSE(h.renderer().saveScreenshot(dir / "shot.png"));
  EXPECT_FALSE(std::filesystem::exists(dir));
  EXPECT_NE(h.logText().find("shot.png"), std::string::npos);
}

// ----- A window (SDL's dummy video driver when headless) -----

TEST(RenderWindow, DrawsResizesAndReadsBackThroughTheWindowPath) {
  // Always SDL's dummy video driver, even where a display is open: no window
  // pops up, and no GL driver (whose own leaks LeakSanitizer would report).
  struct DummyVideo {
    DummyVideo() { SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE); }
    ~DummyVideo() { SDL_ResetHint(SDL_HINT_VIDEODRIVER); }
  } dummyVideo;
  std::unique_ptr<Renderer> made;
  try {
    made = Renderer::createWindowed("Zibbly test", 540, 960);
  } catch (const std::exception& e) {
    GTEST_SKIP() << "no window here: " << e.what();
  }
  RenderHarness h;  // its offscreen renderer stays idle: only the window's draws below
  Renderer& r = *made;
  r.attach(h.engine());
  h.build([](Engine& e) { addSprite(e, "test_red", {0, 0, 0}); });
  // Draw with the window renderer only.
  r.frameStart(h.engine());
  r.render(h.engine());
  r.renderOverlay(h.engine());
  SurfacePtr f = r.captureFrame();
  ASSERT_TRUE(f);
  EXPECT_EQ(pixel(f.get(), 270, 480), kRed);
  EXPECT_EQ(pixel(f.get(), 10, 10), kBackground);

  SDL_SetWindowSize(r.window(), 1000, 1000);
  r.windowResized(1000, 1000);
  EXPECT_EQ(h.engine().screenSize(), Vec2(563, 1000));
  EXPECT_FALSE(r.captureFrame()) << "the frame before the resize is gone";
  r.render(h.engine());
  r.renderOverlay(h.engine());
  f = r.captureFrame();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->w, 1000);
  EXPECT_EQ(pixel(f.get(), 500, 500), kRed);
  EXPECT_EQ(pixel(f.get(), 100, 500), (Rgb{0, 0, 0}));
  const auto file = h.assets().root() / "window.png";
  EXPECT_TRUE(r.saveScreenshot(file));
  EXPECT_TRUE(std::filesystem::exists(file));
}

// The window's icon is the game's own SVG; one that cannot be drawn (it has
// no size) leaves the window without an icon, says so, and loses no memory:
// SDL_image keeps what it parsed of such a file.
TEST(RenderWindow, AnIconThatCannotBeDrawnIsSaidAndLeaksNothing) {
  struct DummyVideo {
    DummyVideo() { SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE); }
    ~DummyVideo() { SDL_ResetHint(SDL_HINT_VIDEODRIVER); }
  } dummyVideo;
  for (const char* icon : {"not an svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>"}) {
    SCOPED_TRACE(icon);
    std::unique_ptr<Renderer> made;
    try {
      made = Renderer::createWindowed("Zibbly test", 540, 960);
    } catch (const std::exception& e) {
      GTEST_SKIP() << "no window here: " << e.what();
    }
    RenderHarness h;
    h.assets().write("icon_0", icon);
    made->attach(h.engine());
    EXPECT_NE(h.logText().find("no window icon"), std::string::npos) << h.logText();
  }
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "see the leak report above";
#endif
}

}  // namespace
}  // namespace zibbly
