#include "platform/render/TextureCache.hpp"

#include <algorithm>
#include <cmath>

#include <SDL_image.h>
#include <spdlog/spdlog.h>

#include "platform/render/SpriteLibrary.hpp"

namespace zibbly {

namespace {

// A smaller texture than this share of the wanted width looks soft when
// stretched; a larger one than this multiple wastes the downscale. Inside the
// band, a stand-in is good enough while the size is still moving.
constexpr float kMinStandIn = 0.75f;
constexpr float kMaxStandIn = 2.0f;
constexpr int kMaxDisc = 256;

std::string sizeKey(const std::string& name, int width) { return name + '@' + std::to_string(width); }

const int kOpaqueTag = 1;

// Whether every pixel is fully opaque (a background): such a picture can be
// copied without blending, which the software renderer does several times faster.
bool isOpaque(SDL_Surface* s) {
  if (!s->format->Amask) return true;
  if (SDL_MUSTLOCK(s)) return false;
  const Uint32 mask = s->format->Amask;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & mask) != mask) return false;
  }
  return true;
}

// SDL_image sizes its surface with ceil() of a float product, so a 100-unit
// picture asked for at 60 px can come out 61 px wide with an empty last
// column, and a height of 69.3 px comes out 70 rows. Drawn mirrored, such a
// column would shift the picture by a pixel, and drawn into its box the
// texture would be scaled. Keep the content's box, rounded.
SurfacePtr cropToContent(SurfacePtr s, int width, float aspect) {
  const int w = std::min(s->w, width);
  const int h = std::clamp(static_cast<int>(std::lround(static_cast<float>(width) / aspect)), 1, s->h);
  if (w == s->w && h == s->h) return s;
  SurfacePtr view(
      SDL_CreateRGBSurfaceWithFormatFrom(s->pixels, w, h, s->format->BitsPerPixel, s->pitch, s->format->format));
  if (!view) return s;
  // The view borrows the pixels: copy it so the original can go.
  SurfacePtr copy(SDL_ConvertSurface(view.get(), s->format, 0));
  return copy ? std::move(copy) : std::move(s);
}
}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, Source sprites, std::shared_ptr<spdlog::logger> log, Limits limits)
    : renderer_(renderer), sprites_(std::move(sprites)), log_(std::move(log)), limits_(limits), raster_(log_) {
  budget_ = limits_.rasterBudget;
}

TextureCache::~TextureCache() = default;

spdlog::logger& TextureCache::log() const { return log_ ? *log_ : *spdlog::default_logger(); }

int TextureCache::rasterWidth(float pixels) {
  if (!(pixels > 0.0f)) return 1;  // also NaN
  const float clamped = std::min(pixels, static_cast<float>(kMaxWidth));
  return std::clamp(static_cast<int>(std::ceil(clamped - 0.01f)), 1, kMaxWidth);
}

void TextureCache::beginFrame() {
  ++frame_;
  askedBefore_.swap(askedNow_);
  askedNow_.clear();
  budget_ = limits_.rasterBudget;
}

void TextureCache::clear() {
  entries_.clear();
  discs_.clear();
  askedBefore_.clear();
  askedNow_.clear();
  bytes_ = 0;
}

std::size_t TextureCache::textureCount() const {
  std::size_t n = 0;
  for (const auto& [name, e] : entries_) n += e.sizes.size();
  return n;
}

SDL_Texture* TextureCache::sprite(const std::string& name, float aspect, float pixelW, float pixelH) {
  Entry& e = entries_[name];
  if (e.failed) return nullptr;
  if (e.file.empty()) e.file = sprites_().fileOf(name);

  if (e.fixedSize || e.file.ends_with(".png")) {
    e.fixedSize = true;
    if (e.sizes.empty() && !load(name, e, 0, 1.0f)) return nullptr;
    e.sizes.front().lastUsed = frame_;
    return e.sizes.front().texture.get();
  }

  // The raster must cover the box in both directions; the SVG keeps its aspect.
  const float safeAspect = aspect > 0.0f ? aspect : 1.0f;
  const int width = rasterWidth(std::max(std::fabs(pixelW), std::fabs(pixelH) * safeAspect));
  const std::string key = sizeKey(name, width);
  const bool holding = askedBefore_.count(key) != 0;
  askedNow_.insert(key);

  Texture* best = nullptr;
  float bestDistance = 0.0f;
  for (Texture& t : e.sizes) {
    if (t.width == width) {
      t.lastUsed = frame_;
      return t.texture.get();
    }
    // Ratios above 1 are preferred by a little: downscaling stays sharp.
    const float ratio = static_cast<float>(t.width) / static_cast<float>(width);
    const float distance = ratio >= 1.0f ? std::log(ratio) * 0.8f : -std::log(ratio);
    if (!best || distance < bestDistance) {
      best = &t;
      bestDistance = distance;
    }
  }

  if (best) {
    const float ratio = static_cast<float>(best->width) / static_cast<float>(width);
    const bool goodStandIn = ratio >= kMinStandIn && ratio <= kMaxStandIn;
    if ((holding || !goodStandIn) && budget_ > 0 && !e.refineFailed) {
      --budget_;
      if (Texture* fresh = load(name, e, width, safeAspect)) return fresh->texture.get();
      // A failed load adds nothing, so `best` is still valid; keep drawing it.
      e.refineFailed = true;
      log().error("cannot re-rasterise sprite '{}' ({}): {}", name, e.file, SDL_GetError());
    }
    best->lastUsed = frame_;
    return best->texture.get();
  }

  Texture* fresh = load(name, e, width, safeAspect);
  return fresh ? fresh->texture.get() : nullptr;
}

TextureCache::Texture* TextureCache::load(const std::string& name, Entry& e, int width, float aspect) {
  SurfacePtr surface;
  if (e.fixedSize) {
    if (RwPtr rw = sprites_().assets().open(e.file)) surface.reset(IMG_Load_RW(rw.get(), 0));
  } else if (const auto svg = sprites_().assets().read(e.file)) {
    surface = raster_.rasterise(name, *svg, width);
  }
  ++rasterisations_;
  if (surface && !e.fixedSize) surface = cropToContent(std::move(surface), width, aspect);
  TexturePtr texture;
  if (surface) texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!texture) {
    // Without any texture the sprite is given up on: the scene checked its
    // files when it was built, so this is a file gone missing or broken since.
    if (e.sizes.empty()) {
      e.failed = true;
      log().error("cannot draw sprite '{}' ({}): {}", name, e.file, SDL_GetError());
    }
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  if (isOpaque(surface.get())) SDL_SetTextureUserData(texture.get(), const_cast<int*>(&kOpaqueTag));
  Texture t;
  t.width = e.fixedSize ? surface->w : width;
  t.w = surface->w;
  t.h = surface->h;
  t.lastUsed = frame_;
  t.texture = std::move(texture);
  bytes_ += static_cast<std::size_t>(t.w) * static_cast<std::size_t>(t.h) * 4;
  e.sizes.push_back(std::move(t));
  Texture* added = &e.sizes.back();
  if (bytes_ > limits_.maxBytes) {
    evict();
    // Eviction never drops what was used this frame, so `added` survives,
    // but it may have moved inside its list.
    for (Texture& s : e.sizes)
      if (s.width == width || e.fixedSize) return &s;
  }
  return added;
}

void TextureCache::evict() {
  while (bytes_ > limits_.maxBytes) {
    Entry* oldestEntry = nullptr;
    std::size_t oldestIndex = 0;
    std::uint64_t oldest = frame_;
    for (auto& [name, e] : entries_)
      for (std::size_t i = 0; i < e.sizes.size(); ++i)
        if (e.sizes[i].lastUsed < oldest) {
          oldest = e.sizes[i].lastUsed;
          oldestEntry = &e;
          oldestIndex = i;
        }
    if (!oldestEntry) return;  // everything left is in use this frame
    const Texture& t = oldestEntry->sizes[oldestIndex];
    bytes_ -= static_cast<std::size_t>(t.w) * static_cast<std::size_t>(t.h) * 4;
    oldestEntry->sizes.erase(oldestEntry->sizes.begin() + static_cast<std::ptrdiff_t>(oldestIndex));
  }
}

bool TextureCache::opaque(SDL_Texture* texture) { return texture && SDL_GetTextureUserData(texture) == &kOpaqueTag; }

SDL_Texture* TextureCache::disc(int radius) {
  radius = std::clamp(radius, 1, kMaxDisc);
  if (auto it = discs_.find(radius); it != discs_.end()) return it->second.get();
  const int size = radius * 2;
  const auto r = static_cast<float>(radius);
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) return nullptr;
  SDL_LockSurface(surface.get());
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * surface->pitch);
    for (int x = 0; x < size; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
      // Coverage of the pixel by the disc, linear across a one-pixel edge.
      const float cover = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
      const auto alpha = static_cast<std::uint32_t>(std::lround(cover * 255.0f));
      row[x] = (alpha << 24) | 0x00FFFFFFu;
    }
  }
  SDL_UnlockSurface(surface.get());
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  return (discs_[radius] = std::move(texture)).get();
}

}  // namespace zibbly
