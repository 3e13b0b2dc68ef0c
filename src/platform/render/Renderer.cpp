#include "platform/render/Renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

#include <SDL_image.h>
#include <spdlog/spdlog.h>

#include "platform/assets/SpriteLibrary.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/files/AtomicFile.hpp"
#include "platform/render/DeviceScreen.hpp"
#include "platform/render/ShapeCache.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextCache.hpp"
#include "platform/render/TextureCache.hpp"

namespace zibbly {

namespace {

// Camera's own default, used for conversions while the scene has no camera.
constexpr float kDefaultOrthographicSize = 8.0f;
constexpr int kOutlinePx = 2;

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Color toSdl(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

// Rounds the edges, so boxes that share an edge (the strips of a rounded
// rectangle, panels side by side) meet without a gap or an overlap.
SDL_Rect snap(const SDL_FRect& r) {
  const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
  const int x1 = static_cast<int>(std::lround(r.x + r.w)), y1 = static_cast<int>(std::lround(r.y + r.h));
  return {x0, y0, x1 - x0, y1 - y0};
}

// Whether a box lies wholly outside an area (the game area: what the world
// draws there is clipped to it, so whatever misses it is not drawn at all).
bool outsideOf(const SDL_FRect& box, const SDL_Rect& area) {
  return box.x >= static_cast<float>(area.x + area.w) || box.y >= static_cast<float>(area.y + area.h) ||
         box.x + box.w <= static_cast<float>(area.x) || box.y + box.h <= static_cast<float>(area.y);
}

// A sprite's box in whole pixels: the size rounded on its own and the box
// kept centred, so a moving sprite keeps one size (and one texture) wherever
// it sits, unlike rounding its edges.
SDL_Rect snapBox(const SDL_FRect& r) {
  const int w = static_cast<int>(std::lround(r.w)), h = static_cast<int>(std::lround(r.h));
  const float spareW = r.w - static_cast<float>(w), spareH = r.h - static_cast<float>(h);
  return {static_cast<int>(std::lround(r.x + spareW * 0.5f)), static_cast<int>(std::lround(r.y + spareH * 0.5f)), w, h};
}

}  // namespace

Renderer::Renderer(WindowPtr window, SurfacePtr surface, RendererPtr renderer, bool ownsVideo)
    : window_(std::move(window)),
      surface_(std::move(surface)),
      renderer_(std::move(renderer)),
      ownsVideo_(ownsVideo),
      log_(spdlog::default_logger()) {
  // Before attach there is no engine: the standard asset folder serves.
  auto sprites = [this]() -> const SpriteLibrary& {
    static const SpriteLibrary standard;
    return engine_ ? engine_->sprites() : standard;
  };
  textures_ = std::make_unique<TextureCache>(renderer_.get(), sprites, log_);
  // Opaque pictures are copied onto the target without a conversion.
  if (surface_) textures_->setOpaqueFormat(surface_->format->format);
  texts_ = std::make_unique<TextCache>(renderer_.get(), log_);
  shapes_ = std::make_unique<ShapeCache>(renderer_.get());
  SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
  if (window_) insets_ = deviceSafeInsets;
  updateGeometry();
}

Renderer::~Renderer() {
  shapes_.reset();
  texts_.reset();
  textures_.reset();
  frame_.reset();
  renderer_.reset();
  window_.reset();
  surface_.reset();
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<Renderer> Renderer::createOffscreen(int width, int height) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("offscreen size must be positive");
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
  if (!surface) throw std::runtime_error(std::string("cannot allocate the offscreen surface: ") + SDL_GetError());
  RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
  if (!renderer) throw std::runtime_error(std::string("cannot create the software renderer: ") + SDL_GetError());
  return std::unique_ptr<Renderer>(new Renderer(nullptr, std::move(surface), std::move(renderer), false));
}

std::unique_ptr<Renderer> Renderer::createWindowed(const std::string& title, int width, int height, bool software) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("window size must be positive");
  // SDL counts subsystem starts; the destructor gives this one back.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("cannot start video: ") + SDL_GetError());
  struct VideoGuard {
    bool armed = true;
    ~VideoGuard() {
      if (armed) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  } guard;

  software = software || !SDL_GetHintBoolean(SDL_HINT_FRAMEBUFFER_ACCELERATION, SDL_TRUE);
  // The software renderer presents through the window's framebuffer; with
  // acceleration off that is X11 shared memory rather than a GL texture.
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  WindowPtr window(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(window.get(), kGameAspectW * 10, kGameAspectH * 10);

  RendererPtr renderer;
  if (!software) {
    renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!renderer) spdlog::default_logger()->warn("no accelerated renderer ({}); drawing in software", SDL_GetError());
  }
  if (!renderer) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer) throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
  guard.armed = false;
  return std::unique_ptr<Renderer>(new Renderer(std::move(window), nullptr, std::move(renderer), true));
}

std::string Renderer::driverName() const {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer_.get(), &info) == 0 && info.name ? info.name : "";
}

bool Renderer::vsync() const {
  SDL_RendererInfo info{};
  if (!window_ || SDL_GetRendererInfo(renderer_.get(), &info) != 0) return false;
  // The software renderer reports the flag but presents at once (measured:
  // 4-5 ms frames under Xvfb), so only an accelerated one is trusted.
  return (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

spdlog::logger& Renderer::log() const { return *log_; }

void Renderer::warnOnce(const std::string& key, const std::string& message) {
  if (warned_.insert(key).second) log().warn("{}", message);
}

// ----- Geometry -----

void Renderer::attach(Engine& engine) {
  engine_ = &engine;
  log_ = engine.logPtr() ? engine.logPtr() : spdlog::default_logger();
  textures_->setLogger(log_);
  texts_->setLogger(log_);
  texts_->setFonts(engine.sprites().assets());
  if (window_) setWindowIcon(engine.sprites());
  prefetchDue_ = true;
  updateGeometry(true);
}

void Renderer::setWindowIcon(SpriteLibrary& sprites) {
  // Large enough for a title bar and a task switcher; the window manager
  // scales it. Rasterised once, then read back from the sprite cache.
  constexpr int kIconPx = 128;
  constexpr const char* kIcon = "sprites/icon_0.svg";
  // Only a picture whose size the sprite library can read goes to SDL_image:
  // it leaks what it parsed of an SVG that has no size (16 bytes).
  const bool sized = sprites.tryLoad("icon_0").has_value();
  // The sprites' own disk cache: a new file is written by its writer thread,
  // not here while the window opens.
  const std::optional<std::string> svg = sized ? sprites.assets().read(kIcon) : std::nullopt;
  SurfacePtr icon = svg ? textures_->diskCache().rasterise("icon_0", *svg, kIconPx) : nullptr;
  if (!icon) {
    warnOnce("icon", std::string("no window icon (") + kIcon + "): " + SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window_.get(), icon.get());
}

void Renderer::windowResized(int width, int height) {
  windowW_ = width;
  windowH_ = height;
  updateGeometry(true);
}

void Renderer::updateGeometry(bool publish) {
  int w = 0, h = 0;
  if (window_) {
    SDL_GetWindowSize(window_.get(), &windowW_, &windowH_);
    SDL_GetWindowSizeInPixels(window_.get(), &w, &h);
  } else {
    w = windowW_ = surface_->w;
    h = windowH_ = surface_->h;
  }
  // The insets come in window coordinates; the target counts pixels.
  SafeInsets insets;
  if (insets_ && windowH_ > 0) {
    const SafeInsets points = insets_();
    const float scale = static_cast<float>(h) / static_cast<float>(windowH_);
    insets = {std::max(0.0f, points.top) * scale, std::max(0.0f, points.bottom) * scale};
  }
  const float strip = engine_ ? engine_->bannerStripPerWidth() : 0.0f;
  if (w != targetW_ || h != targetH_ || !(insets == targetInsets_) || strip != stripPerWidth_) {
    publish = true;
    prefetchDue_ = true;  // every picture is wanted at a new size
    const bool resized = w != targetW_ || h != targetH_;
    targetW_ = w;
    targetH_ = h;
    targetInsets_ = insets;
    stripPerWidth_ = strip;
    const PixelRect v = fitViewport(w, h, strip, insets.bottom);
    viewport_ = {v.x, v.y, v.w, v.h};
    if (window_ && resized) {
      // The frame is drawn into a texture and copied to the window: after
      // presenting, the window's back buffer is undefined, and a screenshot
      // must still read the frame that was shown.
      frame_.reset();
      if (w > 0 && h > 0 && SDL_RenderTargetSupported(renderer_.get())) {
        frame_.reset(SDL_CreateTexture(renderer_.get(), frameFormat(), SDL_TEXTUREACCESS_TARGET, w, h));
        if (frame_) SDL_SetTextureBlendMode(frame_.get(), SDL_BLENDMODE_NONE);
        textures_->setOpaqueFormat(frame_ ? frameFormat() : 0);
      }
      if (!frame_) warnOnce("frame-texture", "drawing straight to the window: screenshots of it are not possible");
      frameReady_ = false;  // the new texture holds nothing yet
    }
  }
  // Only on a change: between changes the application may set another size
  // (a replay restores the one it was recorded at).
  if (publish && engine_ && viewport_.w > 0 && viewport_.h > 0) {
    engine_->setScreenSize({static_cast<float>(viewport_.w), static_cast<float>(viewport_.h)});
    engine_->setSafeInsets(targetInsets_);  // the viewport spans the target's height
  }
}

Uint32 Renderer::frameFormat() const {
  // In software the frame is copied to the window's own surface: in its
  // format that copy is a plain one, as are the opaque pictures' onto it.
  SDL_RendererInfo info{};
  if (window_ && SDL_GetRendererInfo(renderer_.get(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
    const Uint32 f = SDL_GetWindowPixelFormat(window_.get());
    if (f != SDL_PIXELFORMAT_UNKNOWN && SDL_BITSPERPIXEL(f) == 24 && SDL_BYTESPERPIXEL(f) == 4) return f;
  }
  return SDL_PIXELFORMAT_ARGB8888;
}

Vec2 Renderer::windowToScreen(int wx, int wy, SDL_Point points, SDL_Point pixels, SDL_Rect viewport) {
  const float sx = points.x > 0 ? static_cast<float>(pixels.x) / static_cast<float>(points.x) : 1.0f;
  const float sy = points.y > 0 ? static_cast<float>(pixels.y) / static_cast<float>(points.y) : 1.0f;
  const float px = (static_cast<float>(wx) + 0.5f) * sx, py = (static_cast<float>(wy) + 0.5f) * sy;
  return {px - static_cast<float>(viewport.x), static_cast<float>(viewport.y + viewport.h) - py};
}

Vec2 Renderer::windowToScreen(int wx, int wy) const {
  return windowToScreen(wx, wy, {windowW_, windowH_}, {targetW_, targetH_}, viewport_);
}

std::optional<Vec2> Renderer::windowToViewport(int wx, int wy) const {
  const Vec2 p = windowToScreen(wx, wy);
  if (p.x < 0.0f || p.y < 0.0f || p.x > static_cast<float>(viewport_.w) || p.y > static_cast<float>(viewport_.h))
    return std::nullopt;
  return p;
}

SDL_Rect Renderer::worldRect() const {
  const SDL_FRect g = gameRect();
  return {static_cast<int>(std::lround(g.x)), static_cast<int>(std::lround(g.y)), static_cast<int>(std::lround(g.w)),
          static_cast<int>(std::lround(g.h))};
}

SDL_FRect Renderer::gameRect() const {
  const auto vw = static_cast<float>(viewport_.w), vh = static_cast<float>(viewport_.h);
  if (!engine_) return {0.0f, 0.0f, vw, vh};
  const ScreenArea a = engine_->gameArea();
  return {a.x, vh - a.y - a.h, a.w, a.h};
}

float Renderer::pixelsPerUnit() const {
  const Camera* cam = engine_ ? engine_->mainCamera() : nullptr;
  const float size = cam ? cam->halfHeight() : kDefaultOrthographicSize;
  return size > 0.0f ? gameRect().h / (2.0f * size) : 0.0f;
}

Vec2 Renderer::worldToPixels(Vec3 world) const {
  const Camera* cam = engine_ ? engine_->mainCamera() : nullptr;
  const Vec3 c = cam ? cam->gameObject().position() : Vec3{};
  const float ppu = pixelsPerUnit();
  const SDL_FRect g = gameRect();
  return {g.x + g.w * 0.5f + (world.x - c.x) * ppu, g.y + g.h * 0.5f - (world.y - c.y) * ppu};
}

// ----- Layers -----

int Renderer::addLayer(int order, LayerFn fn) {
  const int id = nextLayerId_++;
  auto at = std::upper_bound(layers_.begin(), layers_.end(), order, [](int o, const Layer& l) { return o < l.order; });
  layers_.insert(at, Layer{order, id, std::move(fn), order < 0});
  return id;
}

int Renderer::addWorldLayer(int sortingOrder, LayerFn fn) {
  const int id = addLayer(sortingOrder, std::move(fn));
  for (Layer& l : layers_)
    if (l.id == id) l.world = true;
  return id;
}

void Renderer::removeLayer(int id) {
  std::erase_if(layers_, [id](const Layer& l) { return l.id == id; });
}

void Renderer::drawLayers(int fromOrder, int toOrder, bool world) {
  // A copy: a layer may add or remove layers while it draws.
  const std::vector<Layer> snapshot = layers_;
  for (const Layer& l : snapshot) {
    if (l.order < fromOrder || l.order >= toOrder || l.world != world || !l.fn) continue;
    try {
      l.fn(*this);
    } catch (const std::exception& e) {
      if (!collecting_) log().error("drawing layer {} (order {}) failed: {}", l.id, l.order, e.what());
    } catch (...) {
      if (!collecting_) log().error("drawing layer {} (order {}) failed", l.id, l.order);
    }
    drawPendingShapes();
  }
}

// ----- The frame -----

void Renderer::frameStart(Engine& engine) {
  if (engine_ != &engine)
    attach(engine);
  else
    updateGeometry();
}

std::vector<SDL_Rect> Renderer::bands() const {
  // The game area in target pixels, and the parts of the target around it.
  const SDL_Rect g = worldRect();
  const int x0 = viewport_.x + g.x, y0 = viewport_.y + g.y, x1 = x0 + g.w, y1 = y0 + g.h;
  std::vector<SDL_Rect> out;
  if (y0 > 0) out.push_back({0, 0, targetW_, y0});
  if (y1 < targetH_) out.push_back({0, y1, targetW_, targetH_ - y1});
  if (x0 > 0 && y1 > y0) out.push_back({0, y0, x0, y1 - y0});
  if (x1 < targetW_ && y1 > y0) out.push_back({x1, y0, targetW_ - x1, y1 - y0});
  return out;
}

SDL_Texture* Renderer::backdropPicture(SDL_FRect& dest) {
  const std::optional<Sprite> s = backdrop_.empty() || !engine_ ? std::nullopt : engine_->sprites().tryLoad(backdrop_);
  if (!s || s->size.x <= 0.0f || s->size.y <= 0.0f) return nullptr;
  // Covers the whole target, centred, keeping its shape; drawn from a picture
  // of at most kLongSide pixels (a soft backdrop loses nothing when scaled up,
  // and a landscape picture covering a tall phone would otherwise be huge).
  constexpr float kLongSide = 1280.0f;
  const float aspect = s->size.x / s->size.y;
  const auto tw = static_cast<float>(targetW_), th = static_cast<float>(targetH_);
  float w = tw, h = tw / aspect;
  if (h < th) {
    h = th;
    w = th * aspect;
  }
  dest = {(tw - w) * 0.5f, (th - h) * 0.5f, w, h};
  const float k = std::min(1.0f, kLongSide / std::max(w, h));
  const float rw = std::round(w * k), rh = std::round(h * k);
  if (collecting_) {
    requests_.push_back({backdrop_, aspect, rw, rh});
    return nullptr;
  }
  return textures_->sprite(backdrop_, aspect, rw, rh);
}

void Renderer::beginTarget(bool hasCamera) {
  SDL_Renderer* r = renderer_.get();
  if (frame_) SDL_SetRenderTarget(r, frame_.get());
  SDL_RenderSetViewport(r, nullptr);
  SDL_RenderSetClipRect(r, nullptr);
  // Without a camera the layers draw on black; with one, what lies outside
  // the game area shows the backdrop. Redrawn every frame: the banner's
  // strip is among it, and a banner that goes leaves the strip to it.
  const std::vector<SDL_Rect> outside = hasCamera ? bands() : std::vector<SDL_Rect>{{0, 0, targetW_, targetH_}};
  if (!outside.empty()) {
    SDL_FRect dest{};
    SDL_Texture* picture = hasCamera ? backdropPicture(dest) : nullptr;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);  // opaque: plain fills and copies
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    if (picture) SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    for (const SDL_Rect& band : outside) {
      SDL_RenderSetClipRect(r, &band);
      if (picture)
        SDL_RenderCopyF(r, picture, nullptr, &dest);
      else
        SDL_RenderFillRect(r, &band);
    }
    SDL_RenderSetClipRect(r, nullptr);
  }
  SDL_RenderSetViewport(r, &viewport_);
  const SDL_Rect clip{0, 0, viewport_.w, viewport_.h};
  SDL_RenderSetClipRect(r, &clip);
}

void Renderer::render(Engine& engine) {
  if (engine_ != &engine) attach(engine);
  textures_->beginFrame();
  shapes_->beginFrame();
  pendingShapes_.clear();
  spritesDrawn_ = 0;
  drawing_ = viewport_.w > 0 && viewport_.h > 0;  // a minimised window has no area
  if (!drawing_) return;
  const Camera* cam = engine.mainCamera();
  if (prefetchDue_) prefetch(engine, cam);
  beginTarget(cam != nullptr);
  if (cam) {
    SDL_Renderer* r = renderer_.get();
    const SDL_Rect all{0, 0, viewport_.w, viewport_.h};
    const SDL_Rect world = worldRect();
    SDL_RenderSetClipRect(r, &world);
    drawScene(engine, *cam);
    SDL_RenderSetClipRect(r, &all);
  } else {
    drawLayers(std::numeric_limits<int>::min(), 0, true);
  }
  drawLayers(0, kAboveLabels, false);
}

void Renderer::prefetch(Engine& engine, const Camera* cam) {
  // The frame is gone through once without drawing, to learn the pictures
  // it draws; those not made yet are made together (on several threads),
  // before the frame is drawn for real.
  prefetchDue_ = false;
  collecting_ = true;
  requests_.clear();
  SDL_FRect backdropAt{};
  if (cam && !bands().empty()) backdropPicture(backdropAt);
  if (cam)
    drawScene(engine, *cam);
  else
    drawLayers(std::numeric_limits<int>::min(), 0, true);
  drawLayers(0, kAboveLabels, false);
  collecting_ = false;
  pendingShapes_.clear();
  spritesDrawn_ = 0;
  textures_->prefetch(requests_);
}

void Renderer::sceneLoaded(Engine&) { prefetchDue_ = true; }

void Renderer::drawScene(Engine& engine, const Camera& camera) {
  std::vector<SpriteRenderer*> list = engine.scene().liveComponents<SpriteRenderer>();
  std::erase_if(list, [](const SpriteRenderer* s) { return !s->sprite || s->color.a <= 0.0f; });
  // Stable: equal orders keep creation order, as liveComponents returns it.
  std::stable_sort(list.begin(), list.end(),
                   [](const SpriteRenderer* a, const SpriteRenderer* b) { return a->sortingOrder < b->sortingOrder; });

  const SDL_Rect world = worldRect();
  auto fillBackground = [&] {
    if (collecting_) return;
    const SDL_Color bg = toSdl(camera.backgroundColor);
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);  // opaque: a plain fill
    SDL_SetRenderDrawColor(renderer_.get(), bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(renderer_.get(), &world);
  };
  const float ppu = pixelsPerUnit();
  if (ppu <= 0.0f) {
    fillBackground();
    return;
  }
  const Vec3 c = camera.gameObject().position();
  const SDL_FRect g = gameRect();
  const float halfW = g.x + g.w * 0.5f, halfH = g.y + g.h * 0.5f;  // the view's centre in pixels
  // The world's layers (weather, effects) draw among the sprites, each after
  // those whose sorting order is not above it.
  std::vector<int> worldOrders;
  for (const Layer& l : layers_)
    if (l.world) worldOrders.push_back(l.order);
  std::sort(worldOrders.begin(), worldOrders.end());
  worldOrders.erase(std::unique(worldOrders.begin(), worldOrders.end()), worldOrders.end());
  std::size_t nextWorld = 0;
  auto drawWorldLayersBelow = [&](int order) {
    while (nextWorld < worldOrders.size() && worldOrders[nextWorld] < order) {
      drawLayers(worldOrders[nextWorld], worldOrders[nextWorld] + 1, true);
      ++nextWorld;
    }
  };
  // The sprites in view, with their boxes.
  struct Shown {
    const SpriteRenderer* sprite;
    SDL_FRect dest;
    SDL_FPoint rest;  // the box as drawn without the pose: the picture is made for it
  };
  std::vector<Shown> shown;
  shown.reserve(list.size());
  for (const SpriteRenderer* s : list) {
    const Vec2 size = s->boundsSize();
    // The pose stretches the picture about the bottom of its box.
    const float boxH = size.y * ppu;
    const float w = size.x * ppu * s->pose.x, h = boxH * s->pose.y;
    if (!(w > 0.0f && h > 0.0f)) continue;
    const Vec3 at = s->boundsCenter();
    const SDL_FRect dest{halfW + (at.x - c.x) * ppu - w * 0.5f, halfH - (at.y - c.y) * ppu - boxH * 0.5f + (boxH - h),
                         w, h};
    if (outsideOf(dest, world)) continue;
    shown.push_back({s, dest, {size.x * ppu, boxH}});
  }
  // An opaque picture over the whole view (a backdrop) hides the background
  // colour and whatever is drawn before it: from the last such one on.
  std::size_t first = 0;
  bool covered = false;
  for (std::size_t i = shown.size(); i-- > 0 && !covered && !collecting_;) {
    const SpriteRenderer& s = *shown[i].sprite;
    const SDL_Rect d = snapBox(shown[i].dest);
    if (toSdl(s.color).a != 255 || d.x > world.x || d.y > world.y || d.x + d.w < world.x + world.w ||
        d.y + d.h < world.y + world.h)
      continue;
    SDL_Texture* t =
        textures_->sprite(s.sprite.name, aspectOf(s.sprite), static_cast<float>(d.w), static_cast<float>(d.h));
    if (TextureCache::opaque(t)) {
      first = i;
      covered = true;
    }
  }
  if (covered) {
    // The world layers under it are hidden as well: not drawn.
    while (nextWorld < worldOrders.size() && worldOrders[nextWorld] < shown[first].sprite->sortingOrder) ++nextWorld;
  } else {
    fillBackground();
  }
  for (std::size_t i = first; i < shown.size(); ++i) {
    const SpriteRenderer* s = shown[i].sprite;
    drawWorldLayersBelow(s->sortingOrder);
    const Vec3 scale = s->gameObject().lossyScale();
    // A pose passing through sizes (a squash) scales the picture at rest.
    const bool posed = s->pose.x != 1.0f || s->pose.y != 1.0f;
    const SDL_FPoint rest = shown[i].rest;
    if (drawPicture(s->sprite.name, aspectOf(s->sprite), shown[i].dest, s->color, scale.x < 0.0f, scale.y < 0.0f,
                    posed && rest.x >= 1.0f && rest.y >= 1.0f ? &rest : nullptr))
      ++spritesDrawn_;
  }
  drawWorldLayersBelow(std::numeric_limits<int>::max());
}

void Renderer::renderOverlay(Engine& engine) {
  if (!drawing_) return;
  for (const OverlayLabel& label : engine.overlay().labels())
    drawText(label.text, {label.rect.x, label.rect.y, label.rect.w, label.rect.h}, label.style);
  drawLayers(kAboveLabels, std::numeric_limits<int>::max(), false);
  present();
  // Pictures put off for want of time (the browser's first frames) are
  // gathered and made, as far as time allows, in the next frame.
  if (textures_->picturesPutOff()) prefetchDue_ = true;
  drawing_ = false;
  frameReady_ = true;
  ++framesDrawn_;
}

void Renderer::present() {
  drawPendingShapes();
  SDL_Renderer* r = renderer_.get();
  if (!window_) {
    SDL_RenderFlush(r);  // the surface now holds the frame
    return;
  }
  if (frame_) {
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_RenderCopy(r, frame_.get(), nullptr, nullptr);
  }
  SDL_RenderPresent(r);
}

// ----- Primitives -----

bool Renderer::drawPicture(const std::string& name, float aspect, const SDL_FRect& dest, Color tint, bool flipX,
                           bool flipY, const SDL_FPoint* rasterSize) {
  drawPendingShapes();
  const SDL_Color c = toSdl(tint);
  const SDL_Rect d = snapBox(dest);
  if (c.a == 0 || d.w <= 0 || d.h <= 0) return false;
  const float rw = rasterSize ? std::round(rasterSize->x) : static_cast<float>(d.w);
  const float rh = rasterSize ? std::round(rasterSize->y) : static_cast<float>(d.h);
  if (!(rw >= 1.0f && rh >= 1.0f)) return false;
  if (collecting_) {
    requests_.push_back({name, aspect, rw, rh});
    return false;
  }
  SDL_Texture* texture = textures_->sprite(name, aspect, rw, rh);
  if (!texture) return false;
  SDL_Color mod = c;
  if ((c.r & c.g & c.b & c.a) != 255)
    if (SDL_Texture* baked = textures_->tinted(name, texture, c, aspect)) {
      texture = baked;
      mod = {255, 255, 255, 255};
    }
  SDL_SetTextureColorMod(texture, mod.r, mod.g, mod.b);
  SDL_SetTextureAlphaMod(texture, mod.a);
  SDL_SetTextureBlendMode(texture,
                          c.a == 255 && TextureCache::opaque(texture) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  if (flip == SDL_FLIP_NONE)
    SDL_RenderCopy(renderer_.get(), texture, nullptr, &d);
  else
    SDL_RenderCopyEx(renderer_.get(), texture, nullptr, &d, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
  return true;
}

float Renderer::aspectOf(const Sprite& sprite) {
  return sprite.size.x > 0.0f && sprite.size.y > 0.0f ? sprite.size.x / sprite.size.y : 1.0f;
}

void Renderer::drawImage(const std::string& spriteName, SDL_FRect dest, Color tint, bool flipX) {
  float aspect = 1.0f;
  if (auto it = aspects_.find(spriteName); it != aspects_.end()) {
    aspect = it->second;
  } else {
    std::optional<Sprite> s = engine_ ? engine_->sprites().tryLoad(spriteName) : std::nullopt;
    aspect = s && s->size.y > 0.0f ? s->size.x / s->size.y : 0.0f;
    aspects_.emplace(spriteName, aspect);
  }
  if (aspect <= 0.0f) {
    warnOnce("image:" + spriteName, "image '" + spriteName + "' is not a known sprite; not drawn");
    return;
  }
  drawPicture(spriteName, aspect, dest, tint, flipX, false);
}

void Renderer::drawSprite(const Sprite& sprite, Vec3 worldCentre, Vec2 worldSize, bool flipX, Color color) {
  if (!sprite || !engine_ || !engine_->mainCamera()) return;
  const float ppu = pixelsPerUnit();
  const float w = std::fabs(worldSize.x) * ppu, h = std::fabs(worldSize.y) * ppu;
  if (!(w > 0.0f && h > 0.0f)) return;
  const Vec2 p = worldToPixels(worldCentre);
  const SDL_FRect dest{p.x - w * 0.5f, p.y - h * 0.5f, w, h};
  if (outsideOf(dest, worldRect())) return;
  const SDL_FPoint own{sprite.size.x * ppu, sprite.size.y * ppu};
  drawPicture(sprite.name, aspectOf(sprite), dest, color, flipX, false,
              own.x >= 1.0f && own.y >= 1.0f ? &own : nullptr);
}

namespace {

TextCache::Request requestFor(const LabelStyle& style, float wrapWidth) {
  TextCache::Request r;
  r.pixelSize = static_cast<int>(std::lround(style.fontSize));
  r.bold = style.bold;
  r.fill = toSdl(style.color);
  r.outline = toSdl(style.outline);
  r.outlinePx = kOutlinePx;
  r.wrapWidth = wrapWidth > 0.0f ? static_cast<int>(wrapWidth) : 0;
  r.align = style.align;
  return r;
}

}  // namespace

void Renderer::drawText(const std::string& text, SDL_FRect box, const LabelStyle& style) {
  drawPendingShapes();
  if (collecting_ || text.empty() || style.color.a <= 0.0f || !(style.fontSize >= 0.5f)) return;
  const TextCache::Text t = texts_->get(text, requestFor(style, box.w));
  if (!t.texture) return;
  // Place the glyphs, not the outline around them, against the box's edges.
  const auto tw = static_cast<float>(t.w), th = static_cast<float>(t.h), pad = static_cast<float>(t.pad);
  float x = box.x - pad;
  if (style.align == LabelStyle::Align::Center) x = box.x + (box.w - tw) * 0.5f;
  if (style.align == LabelStyle::Align::Right) x = box.x + box.w - tw + pad;
  const float y = box.y + (box.h - th) * 0.5f;
  const SDL_Rect d{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), t.w, t.h};
  SDL_SetTextureAlphaMod(t.texture, channel(style.color.a));
  SDL_RenderCopy(renderer_.get(), t.texture, nullptr, &d);
}

void Renderer::fillRect(SDL_FRect rect, Color color) {
  drawPendingShapes();
  const SDL_Color c = toSdl(color);
  if (collecting_ || c.a == 0 || rect.w <= 0.0f || rect.h <= 0.0f) return;
  SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_.get(), c.r, c.g, c.b, c.a);
  const SDL_Rect r = snap(rect);
  SDL_RenderFillRect(renderer_.get(), &r);
}

void Renderer::fillRoundedRect(SDL_FRect rect, float radius, Color color) {
  const SDL_Color c = toSdl(color);
  if (c.a == 0 || rect.w <= 0.0f || rect.h <= 0.0f) return;
  const SDL_Rect b = snap(rect);
  if (b.w <= 0 || b.h <= 0) return;
  // Held until something else is drawn: rectangles drawn one over another
  // (a panel over its shadow) go to the frame as one picture.
  pendingShapes_.push_back({b, static_cast<int>(std::lround(radius)), c});
}

void Renderer::drawPendingShapes() {
  if (pendingShapes_.empty() || collecting_) return;
  SDL_Renderer* ren = renderer_.get();
  auto copy = [ren](const ShapeCache::Shape& s) {
    SDL_SetTextureAlphaMod(s.texture, s.alphaMod);
    SDL_RenderCopy(ren, s.texture, nullptr, &s.dest);
  };
  const ShapeCache::Shape together = pendingShapes_.size() > 1 ? shapes_->group(pendingShapes_) : ShapeCache::Shape{};
  if (together.texture) {
    copy(together);
  } else {
    for (const ShapeCache::RoundedRect& r : pendingShapes_) {
      if (const ShapeCache::Shape s = shapes_->single(r); s.texture) {
        copy(s);
        continue;
      }
      SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(ren, r.colour.r, r.colour.g, r.colour.b, r.colour.a);
      SDL_RenderFillRect(ren, &r.rect);
    }
  }
  pendingShapes_.clear();
}

// ----- The last frame -----

SurfacePtr Renderer::captureFrame() {
  // Mid-frame (from a layer) the target holds half of the next frame.
  if (!frameReady_ || drawing_ || targetW_ <= 0 || targetH_ <= 0) return nullptr;
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, targetW_, targetH_, 24, SDL_PIXELFORMAT_RGB24));
  if (!out) return nullptr;
  SDL_Renderer* r = renderer_.get();
  if (!window_) {
    SDL_RenderFlush(r);
    SDL_SetSurfaceBlendMode(surface_.get(), SDL_BLENDMODE_NONE);
    if (SDL_BlitSurface(surface_.get(), nullptr, out.get(), nullptr) != 0) return nullptr;
    return out;
  }
  if (!frame_) return nullptr;
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  SDL_SetRenderTarget(r, frame_.get());  // also resets the viewport to the whole texture
  const int rc = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB24, out->pixels, out->pitch);
  SDL_SetRenderTarget(r, previous);
  if (rc != 0) return nullptr;
  return out;
}

bool Renderer::saveScreenshot(const std::filesystem::path& file) {
  SurfacePtr shot = captureFrame();
  if (!shot) {
    log().error("screenshot {}: no finished frame to save", file.string());
    return false;
  }
  // Written to a temporary of its own beside the target and renamed, so a
  // failed write leaves no truncated PNG where a reader expects a whole one,
  // and a `.part` planted beside it is never written through.
  std::string error, encoder;
  const bool written = writeFileAtomically(
      file, AtomicWrite{".part", false},
      [&](int fd) {
        std::FILE* stream = ::fdopen(::dup(fd), "wb");
        SDL_RWops* out = stream ? SDL_RWFromFP(stream, SDL_TRUE) : nullptr;
        if (!out) return false;
        if (IMG_SavePNG_RW(shot.get(), out, 0) != 0) encoder = IMG_GetError();
        return SDL_RWclose(out) == 0 && encoder.empty();
      },
      &error);
  if (!written) {
    log().error("screenshot {}: {}", file.string(), encoder.empty() ? error : encoder);
    return false;
  }
  log().info("screenshot written to {}", file.string());
  return true;
}

}  // namespace zibbly
