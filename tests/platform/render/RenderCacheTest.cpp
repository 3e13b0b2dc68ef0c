// The texture and text caches: what gets rasterised when, and how much is kept.

#include <gtest/gtest.h>

#include <SDL_image.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/ostream_sink.h>

#include <set>
#include <sstream>

#include "RenderHarness.hpp"
#include "platform/render/ShapeCache.hpp"
#include "platform/render/TextCache.hpp"
#include "platform/render/TextureCache.hpp"

namespace zibbly {
namespace {

using render_test::ScratchAssets;

// Each test gets its own software renderer drawing into a 64 x 64 surface, so results can be read
// back as plain pixels, and a logger writing to a string. Member order matters: the renderer is
// built on surface_ and the log sink on logText_, so both must be declared first, which also makes
// them outlive what uses them.
class CacheFixture : public ::testing::Test {
 protected:
  CacheFixture()
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888)),
        renderer_(SDL_CreateSoftwareRenderer(surface_.get())),
        log_(std::make_shared<spdlog::logger>("cache-test",
                                              std::make_shared<spdlog::sinks::ostream_sink_mt>(logText_))) {}

  // The cache asks for the library through the lambda, which holds this fixture's address, so a
  // cache must stay local to its test. The asset folder is set first so that lookups find the
  // scratch pictures.
  TextureCache makeCache(TextureCache::Limits limits = {}) {
    sprites_.setAssetDir(assets_.root());
    return TextureCache(
        renderer_.get(), [this]() -> const SpriteLibrary& { return sprites_; }, log_, limits);
  }
  // SDL leaves w untouched when the query fails, so a null texture gives 0 and fails a width check
  // instead of crashing.
  static int widthOf(SDL_Texture* t) {
    int w = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, nullptr);
    return w;
  }

  ScratchAssets assets_;
  SpriteLibrary sprites_;
  SurfacePtr surface_;
  RendererPtr renderer_;
  std::ostringstream logText_;
  std::shared_ptr<spdlog::logger> log_;
};

using RenderTextureCache = CacheFixture;

TEST_F(RenderTextureCache, ASteadySizeIsRasterisedOnceAtThatSize) {
  TextureCache cache = makeCache();
  SDL_Texture* first = nullptr;
  for (int frame = 0; frame < 10; ++frame) {
    cache.beginFrame();
    SDL_Texture* t = cache.sprite("test_red", 1.0f, 60.0f, 60.0f);
    // A null from the first frame would match later nulls in the pointer check; the width check
    // after the loop catches that case, as it would read 0.
    if (!first) first = t;
    EXPECT_EQ(t, first);
  }
  EXPECT_EQ(cache.rasterisations(), 1u);
  EXPECT_EQ(widthOf(first), 60) << "rasterised for the drawn size, not scaled from another";
}

TEST_F(RenderTextureCache, RasterCoversTheBoxInBothDirections) {
  TextureCache cache = makeCache();
  cache.beginFrame();
  // A 2:1 picture squeezed into a square box needs the box's height times two in width.
  EXPECT_EQ(widthOf(cache.sprite("test_halves", 2.0f, 60.0f, 60.0f)), 120);
  // Here the box's width decides: a height of 30 needs only 60 across, less than the 200 drawn.
  // The larger of the two needs wins.
  EXPECT_EQ(widthOf(cache.sprite("test_halves", 2.0f, 200.0f, 30.0f)), 200);
}

// Widths round up, so 60.2 gives 61, but a tiny excess such as 60.004 is taken as float noise and
// stays 60. Results are held between 1 and 4096, whatever the input.
TEST_F(RenderTextureCache, RasterWidthsAreWholePixelsInRange) {
  for (const auto& [in, out] :
       {std::pair{0.0f, 1}, {-3.0f, 1}, {0.3f, 1}, {60.0f, 60}, {60.004f, 60}, {60.2f, 61}, {1e9f, 4096}})
    EXPECT_EQ(TextureCache::rasterWidth(in), out) << in;
  // NaN fails every ordered comparison and has no defined conversion to int, so it can slip past a
  // plain range check; it must end at the minimum.
  EXPECT_EQ(TextureCache::rasterWidth(std::nanf("")), 1);
}

// A scale tween changes the size every frame: stand-ins are scaled while it
// moves, and the exact size is made once it holds.
TEST_F(RenderTextureCache, AMovingSizeUsesStandInsAndRefinesWhenItHolds) {
  TextureCache cache = makeCache();
  // Steps of 4 are exact in float, so the sweep ends on exactly 200, the size the second loop then
  // holds.
  for (float w = 100.0f; w <= 200.0f; w += 4.0f) {
    cache.beginFrame();
    // A moving size may get a texture of another width, but it must get one: a null here would
    // make the sprite vanish during the tween.
    ASSERT_TRUE(cache.sprite("test_red", 1.0f, w, w));
  }
  EXPECT_LE(cache.rasterisations(), 5u) << "26 sizes in 26 frames";
  SDL_Texture* held = nullptr;
  for (int frame = 0; frame < 2; ++frame) {
    cache.beginFrame();
    held = cache.sprite("test_red", 1.0f, 200.0f, 200.0f);
  }
  EXPECT_EQ(widthOf(held), 200);
}

TEST_F(RenderTextureCache, RefinementsAreSpreadOverFrames) {
  TextureCache cache = makeCache({.maxBytes = std::size_t{64} << 20, .rasterBudget = 4});
  const std::vector<std::string> names = {"test_red", "test_blue", "test_white", "test_halves", "left_P1", "right_P1"};
  // Two frames at one size let the cache settle before the resize. All six sprites are made in the
  // first frame although the budget is 4, because a sprite with no texture has nothing to stand in
  // for it.
  for (int frame = 0; frame < 2; ++frame) {
    cache.beginFrame();
    for (const auto& n : names) cache.sprite(n, 1.0f, 60.0f, 60.0f);
  }
  ASSERT_EQ(cache.rasterisations(), names.size()) << "new sprites are always rasterised";
  // A small resize: the old textures stand in for the first frame, then the
  // new size is made, at most four a frame.
  std::vector<std::uint64_t> perFrame;
  for (int frame = 0; frame < 4; ++frame) {
    // The counter is a running total, so each frame's work is the difference across it.
    const auto before = cache.rasterisations();
    cache.beginFrame();
    for (const auto& n : names) cache.sprite(n, 1.0f, 66.0f, 66.0f);
    perFrame.push_back(cache.rasterisations() - before);
  }
  // Six sprites need the new size: none in the frame it first appears, four in the next, the
  // remaining two after that, then nothing is left to do.
  EXPECT_EQ(perFrame, (std::vector<std::uint64_t>{0, 4, 2, 0}));
}

// Opaque pictures are made in the target's own format (copied without a
// conversion), the rest in ARGB8888 (blended on the fast path).
TEST_F(RenderTextureCache, PicturesAreMadeInTheFormatsTheyAreDrawnFastest) {
  TextureCache cache = makeCache();
  // Set before the first sprite is requested and equal to the format of the fixture's surface, so
  // an opaque copy needs no conversion.
  cache.setOpaqueFormat(SDL_PIXELFORMAT_RGB888);
  cache.beginFrame();
  auto formatOf = [](SDL_Texture* t) {
    Uint32 f = 0;
    SDL_QueryTexture(t, &f, nullptr, nullptr, nullptr);
    return f;
  };
  SDL_Texture* square = cache.sprite("test_red", 1.0f, 60.0f, 60.0f);
  EXPECT_TRUE(TextureCache::opaque(square));
  EXPECT_EQ(formatOf(square), SDL_PIXELFORMAT_RGB888);
  SDL_Texture* character = cache.sprite("left_P1", 1.0f, 60.0f, 60.0f);
  EXPECT_FALSE(TextureCache::opaque(character));
  EXPECT_EQ(formatOf(character), SDL_PIXELFORMAT_ARGB8888);
}

// The pictures a frame is about to draw for the first time are made
// together; drawing them then makes nothing more.
TEST_F(RenderTextureCache, PrefetchedPicturesAreTheOnesTheFrameDraws) {
  TextureCache cache = makeCache();
  cache.beginFrame();
  // Seven requests cover the awkward cases: a duplicate, a missing file, and boxes where the
  // height decides. For instance 131 x 66 at aspect 2 needs 132 across, and 540 x 960 at aspect 1
  // needs 960.
  const std::vector<TextureCache::Request> frame = {
      {"test_red", 1.0f, 60.0f, 60.0f}, {"test_halves", 2.0f, 131.0f, 66.0f}, {"left_P1", 0.9f, 60.0f, 100.0f},
      {"test_red", 1.0f, 60.0f, 60.0f}, {"ghost", 1.0f, 30.0f, 30.0f},        {"test_blue", 1.0f, 540.0f, 960.0f},
      {"right_P1", 0.9f, 45.0f, 50.0f}};
  cache.prefetch(frame);
  EXPECT_EQ(cache.textureCount(), 5u) << "each new sprite once; the missing one none";
  const std::uint64_t made = cache.rasterisations();
  // Still the same frame: no beginFrame comes between prefetch and drawing, as in real use.
  for (const TextureCache::Request& r : frame) {
    SDL_Texture* t = cache.sprite(r.name, r.aspect, r.pixelW, r.pixelH);
    if (r.name == "ghost") {
      EXPECT_FALSE(t);
      continue;
    }
    ASSERT_TRUE(t) << r.name;
    EXPECT_EQ(widthOf(t), TextureCache::rasterWidthFor(r.aspect, r.pixelW, r.pixelH)) << r.name;
  }
  EXPECT_EQ(cache.rasterisations(), made);
  // The missing sprite was asked for twice, by prefetch and by sprite, yet the failure is
  // remembered and logged a single time.
  EXPECT_EQ(render_test::count(logText_.str(), "'ghost'"), 1) << logText_.str();
}

// With a time limit on new pictures (the browser's), a frame makes no new
// picture once the limit is spent: the sprite is drawn from a later frame,
// and the cache says it put some off. A limit of zero makes every one.
TEST_F(RenderTextureCache, ALimitOnNewPicturesPutsTheRestOffToTheNextFrames) {
  TextureCache::Limits limits;
  limits.newPictureMs = 1e-6;  // spent by the first picture
  TextureCache cache = makeCache(limits);
  cache.beginFrame();
  EXPECT_TRUE(cache.sprite("test_blue", 1.0f, 540.0f, 960.0f)) << "the first is always made";
  EXPECT_FALSE(cache.sprite("test_red", 1.0f, 60.0f, 60.0f));
  EXPECT_TRUE(cache.picturesPutOff());
  cache.prefetch({{"left_P1", 0.9f, 60.0f, 100.0f}});
  EXPECT_EQ(cache.textureCount(), 1u) << "prefetching stops too";
  cache.beginFrame();
  EXPECT_FALSE(cache.picturesPutOff());
  EXPECT_TRUE(cache.sprite("test_red", 1.0f, 60.0f, 60.0f));
  EXPECT_FALSE(cache.sprite("left_P1", 0.9f, 60.0f, 100.0f));
  cache.beginFrame();
  EXPECT_TRUE(cache.sprite("left_P1", 0.9f, 60.0f, 100.0f));
}

TEST_F(RenderTextureCache, ASteadyTintIsBakedOnceItHoldsAndAFadeNeverIs) {
  // A red square but for a see-through strip along its left edge.
  assets_.write("test_red_strip",
                R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
<rect x="10" y="0" width="90" height="100" fill="#FF0000"/></svg>)");
  // The picture, drawn to the 64 x 64 target: the colour at its middle.
  auto drawnColour = [&](SDL_Texture* t) {
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    const SDL_Rect d{0, 0, 60, 60};
    SDL_RenderCopy(renderer_.get(), t, nullptr, &d);
    SDL_RenderFlush(renderer_.get());
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + 30 * surface_->pitch;
    return reinterpret_cast<const Uint32*>(row)[30] & 0xFFFFFFu;
  };
  struct Case {
    const char* sprite;
    Uint8 alpha;
    int holdFrames;
    bool copied;  // made on the renderer from the picture drawn, not rasterised again
  };
  // An opaque picture under an opaque tint (a sky shaded by height) is
  // copied tinted at once; whatever is to blend waits for the tint to hold.
  for (const Case& c :
       {Case{"test_red", 255, 2, true}, Case{"test_red_strip", 255, 30, false}, Case{"test_red", 200, 30, false}}) {
    SCOPED_TRACE(std::string(c.sprite) + " alpha " + std::to_string(c.alpha));
    TextureCache cache = makeCache();
    const SDL_Color tint{128, 255, 255, c.alpha};
    SDL_Texture* baked = nullptr;
    int frames = 0;
    std::uint64_t before = 0;
    while (!baked && frames < 100) {
      cache.beginFrame();
      ++frames;
      SDL_Texture* base = cache.sprite(c.sprite, 1.0f, 60.0f, 60.0f);
      ASSERT_TRUE(base);
      before = cache.rasterisations();
      baked = cache.tinted(c.sprite, base, tint, 1.0f);
    }
    EXPECT_EQ(frames, c.holdFrames) << "made once the tint has held";
    ASSERT_TRUE(baked);
    EXPECT_EQ(cache.rasterisations() - before, c.copied ? 0u : 1u);
    EXPECT_EQ(TextureCache::opaque(baked), c.copied) << "an opaque copy is drawn without blending";
    const Uint32 colour = drawnColour(baked);
    EXPECT_NEAR(static_cast<int>(colour >> 16), 128, 1) << "the tint is in the pixels";
    EXPECT_EQ(colour & 0xFFFFu, 0u);
    const std::uint64_t made = cache.rasterisations();
    cache.beginFrame();
    EXPECT_EQ(cache.tinted(c.sprite, cache.sprite(c.sprite, 1.0f, 60.0f, 60.0f), tint, 1.0f), baked);
    EXPECT_EQ(cache.rasterisations(), made) << "kept, not made again";

    // A fade asks for another alpha every frame, a colour cycle for another
    // colour: drawn modulated.
    for (int i = 0; i < 60; ++i) {
      cache.beginFrame();
      SDL_Texture* base = cache.sprite(c.sprite, 1.0f, 60.0f, 60.0f);
      EXPECT_FALSE(cache.tinted(c.sprite, base, {255, 255, 255, static_cast<Uint8>(250 - i)}, 1.0f)) << i;
      EXPECT_FALSE(cache.tinted(c.sprite, base, {static_cast<Uint8>(250 - i), 255, 255, 255}, 1.0f)) << i;
    }
  }
}

TEST_F(RenderTextureCache, AMissingFileIsLoggedOnceAndNotRetried) {
  TextureCache cache = makeCache();
  for (int frame = 0; frame < 5; ++frame) {
    cache.beginFrame();
    EXPECT_EQ(cache.sprite("ghost", 1.0f, 60.0f, 60.0f), nullptr);
  }
  // The failed attempt counts as one rasterisation; a retry in a later frame would raise the
  // number.
  EXPECT_EQ(cache.rasterisations(), 1u);
  EXPECT_EQ(render_test::count(logText_.str(), "'ghost'"), 1) << logText_.str();
}

TEST_F(RenderTextureCache, OldSizesGoOverTheByteBudgetButNotWhatIsInUse) {
  // Room for one 256 px texture and a bit: each new size pushes out the older ones.
  TextureCache cache = makeCache({.maxBytes = 256 * 256 * 4 + 1000, .rasterBudget = 4});
  for (const float w : {60.0f, 128.0f, 256.0f, 200.0f}) {
    for (int frame = 0; frame < 2; ++frame) {
      cache.beginFrame();
      cache.sprite("test_red", 1.0f, w, w);
    }
  }
  EXPECT_LE(cache.bytes(), std::size_t{256 * 256 * 4 + 1000});
  cache.beginFrame();
  // Two sizes in one frame over the budget: both stay valid for the frame.
  SDL_Texture* a = cache.sprite("test_blue", 1.0f, 256.0f, 256.0f);
  // Two 256 px textures take 524288 bytes, about twice the budget. The first must survive making
  // the second, since a renderer may still hold its pointer until the frame ends.
  SDL_Texture* b = cache.sprite("test_white", 1.0f, 256.0f, 256.0f);
  EXPECT_EQ(widthOf(a), 256);
  EXPECT_EQ(widthOf(b), 256);
}

TEST_F(RenderTextureCache, APngIsLoadedOnceAtItsOwnSize) {
  SurfacePtr img(SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_ARGB8888));
  SDL_FillRect(img.get(), nullptr, 0xFF00FF00);
  ASSERT_EQ(IMG_SavePNG(img.get(), (assets_.sprites() / "test_png.png").string().c_str()), 0);
  TextureCache cache = makeCache();
  for (const float w : {16.0f, 64.0f, 300.0f}) {
    cache.beginFrame();
    // A bitmap gains nothing from being made again at another size, so 16, 64 and 300 px boxes all
    // get the one 32 px texture, scaled when drawn.
    EXPECT_EQ(widthOf(cache.sprite("test_png", 2.0f, w, w / 2)), 32);
  }
  EXPECT_EQ(cache.rasterisations(), 1u);
}

// ----- Rounded rectangles -----

using RenderShapeCache = CacheFixture;

TEST_F(RenderShapeCache, ARectangleIsMadeOncePerSizeAndColourAndAFadeReusesOne) {
  ShapeCache cache(renderer_.get());
  const SDL_Color cream{250, 240, 220, 255}, shadow{0, 0, 0, 60};
  cache.beginFrame();
  const ShapeCache::Shape panel = cache.single({{10, 20, 200, 120}, 24, cream});
  ASSERT_TRUE(panel.texture);
  EXPECT_EQ(panel.alphaMod, 255);
  EXPECT_EQ(widthOf(panel.texture), 200) << "made at the size it is drawn";
  EXPECT_EQ(panel.dest.x, 10);
  // The same size in another colour is a separate texture, which is why the count below is two.
  EXPECT_NE(cache.single({{0, 0, 200, 120}, 24, shadow}).texture, panel.texture);
  for (int frame = 0; frame < 5; ++frame) {
    cache.beginFrame();
    // Only x changes here. Position goes into dest and is no part of what identifies a texture.
    EXPECT_EQ(cache.single({{frame, 0, 200, 120}, 24, cream}).texture, panel.texture) << "wherever it is";
  }
  EXPECT_EQ(cache.count(), 2u);

  // A fade: a new alpha every frame draws one full-alpha texture, modulated.
  std::set<SDL_Texture*> fading;
  for (int frame = 0; frame < 10; ++frame) {
    cache.beginFrame();
    const ShapeCache::Shape s = cache.single({{0, 0, 200, 120}, 24, SDL_Color{0, 0, 0, Uint8(250 - 20 * frame)}});
    // The first frame is left out because a new colour may be made with its alpha in the pixels
    // and drawn unmodulated. From the second on, the alpha, 230 down to 70, must come from
    // alphaMod.
    if (frame > 0) {
      EXPECT_EQ(s.alphaMod, 250 - 20 * frame);
    }
    fading.insert(s.texture);
  }
  EXPECT_LE(fading.size(), 2u) << "not one texture a frame";
}

TEST_F(RenderShapeCache, AGroupBecomesOnePictureOnceItHolds) {
  ShapeCache cache(renderer_.get());
  // A shadow behind a panel. The shadow reaches 4 px further on the left, right and top, so it
  // alone sets the group's bounds: x 96, width 208. Each step of grow widens it by 2.
  auto panel = [](int grow) {
    return std::vector<ShapeCache::RoundedRect>{
        {{96 - grow, 96 - grow, 208 + 2 * grow, 108 + 2 * grow}, 30, {0, 0, 0, 40}},
        {{100, 100, 200, 100}, 20, {250, 240, 220, 255}}};
  };
  cache.beginFrame();
  // An empty texture tells the caller to draw the rectangles itself; the same group in the next
  // frame is what turns it into one picture.
  EXPECT_FALSE(cache.group(panel(0)).texture) << "new: drawn one by one";
  cache.beginFrame();
  const ShapeCache::Shape together = cache.group(panel(0));
  ASSERT_TRUE(together.texture);
  EXPECT_EQ(together.dest.x, 96);
  EXPECT_EQ(together.dest.w, 208);
  EXPECT_EQ(widthOf(together.texture), 208);
  cache.beginFrame();
  EXPECT_EQ(cache.group(panel(0)).texture, together.texture);
  // Growing every frame, it is never made.
  const std::size_t held = cache.count();
  for (int grow = 1; grow < 10; ++grow) {
    cache.beginFrame();
    EXPECT_FALSE(cache.group(panel(grow)).texture);
  }
  // A changing group must not leave entries behind either, or an animation would fill the cache.
  EXPECT_EQ(cache.count(), held);
}

// ----- Text -----

using RenderTextCache = CacheFixture;

// An opaque 2 px outline is the default for these tests; those that want none set the outline's
// alpha to 0.
TextCache::Request style(int size = 24) {
  TextCache::Request r;
  r.pixelSize = size;
  r.outline = {0, 0, 0, 255};
  r.outlinePx = 2;
  return r;
}

TEST_F(RenderTextCache, KeepsAtMostItsCapacityDroppingTheLeastRecentlyUsed) {
  TextCache cache(renderer_.get(), log_, 8);
  for (int score = 0; score < 20; ++score) ASSERT_TRUE(cache.get(std::to_string(score), style()).texture);
  EXPECT_EQ(cache.size(), 8u);
  EXPECT_EQ(cache.renders(), 20u);
  // With room for 8, the texts 12 to 19 remain. These lookups hit the newest and the oldest of
  // them, which pins both ends of what is kept.
  cache.get("19", style());
  cache.get("12", style());
  EXPECT_EQ(cache.renders(), 20u) << "recent texts are kept";
  cache.get("0", style());
  EXPECT_EQ(cache.renders(), 21u) << "the oldest was dropped";
  EXPECT_EQ(cache.size(), 8u);
}

TEST_F(RenderTextCache, FadingAndResizingBoxesReuseTheSameTexture) {
  TextCache cache(renderer_.get(), log_);
  TextCache::Request r = style();
  for (int i = 0; i < 10; ++i) {
    // Fill alpha and an ample wrap width leave the glyph pixels unchanged, so neither may cause a
    // new render.
    r.fill.a = static_cast<Uint8>(25 * i);
    r.wrapWidth = 300 + 10 * i;  // a panel sliding in: the text fits every time
    cache.get("Best 120", r);
  }
  EXPECT_EQ(cache.renders(), 1u);
  r.fill = {255, 0, 0, 255};
  cache.get("Best 120", r);
  EXPECT_EQ(cache.renders(), 2u) << "another colour is another texture";
}

TEST_F(RenderTextCache, OutlinePadsTheGlyphsAndWrappingStacksLines) {
  TextCache cache(renderer_.get(), log_);
  TextCache::Request plain = style();
  // Zero alpha switches the outline off although outlinePx stays 2, so no padding is added.
  plain.outline.a = 0;
  const SDL_Point glyphs = cache.measure("Score 42", plain);
  const TextCache::Text flat = cache.get("Score 42", plain);
  const TextCache::Text outlined = cache.get("Score 42", style());
  EXPECT_EQ(flat.w, glyphs.x);
  EXPECT_EQ(flat.pad, 0);
  EXPECT_EQ(outlined.pad, 2);
  // The outline pads both sides: 2 px left and 2 px right make 4, and likewise top and bottom.
  EXPECT_EQ(outlined.w, flat.w + 4);
  EXPECT_EQ(outlined.h, flat.h + 4);

  const std::string sentence = "tilt the phone to steer left and right";
  TextCache::Request narrow = style();
  narrow.wrapWidth = 150;
  const TextCache::Text wrapped = cache.get(sentence, narrow);
  // The wrap width limits the glyphs alone, so the 4 px of outline are taken off before comparing.
  EXPECT_LE(wrapped.w - 4, narrow.wrapWidth);
  EXPECT_GE(wrapped.h - 4, 3 * flat.h) << "at least three lines";
  // A word wider than the box gets a line of its own rather than being cut.
  narrow.wrapWidth = 10;
  // At 10 px each word stands alone, and the texture is as wide as the longer one, "Score", plus
  // the outline.
  EXPECT_EQ(cache.get("Score 42", narrow).w, cache.measure("Score", plain).x + 4);
  EXPECT_EQ(cache.get("two\nlines", plain).h, cache.measure("two\nlines", plain).y);
}

TEST_F(RenderTextCache, NoFontDrawsNothingAndSaysSoOnce) {
  TextCache cache(renderer_.get(), log_);
  cache.setFonts(AssetLibrary(assets_.sprites()));  // a folder without fonts
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cache.get("hello", style()).texture, nullptr);
  // Three lookups fail, but the warning must not repeat, as text is asked for every frame.
  EXPECT_EQ(render_test::count(logText_.str(), "no font"), 1) << logText_.str();
  EXPECT_EQ(cache.get("", style()).texture, nullptr);
}

}  // namespace
}  // namespace zibbly
