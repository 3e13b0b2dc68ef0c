#include "platform/render/TextureCache.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <SDL_image.h>
#include <spdlog/spdlog.h>

#include "platform/assets/SpriteLibrary.hpp"

namespace zibbly {

namespace {

// A smaller texture than this share of the wanted width looks soft when
// stretched; a larger one than this multiple wastes the downscale. Inside the
// band, a stand-in is good enough while the size is still moving.
constexpr float kMinStandIn = 0.75f;
constexpr float kMaxStandIn = 2.0f;

std::string sizeKey(const std::string& name, int width) { return name + '@' + std::to_string(width); }

const int kOpaqueTag = 1;
// Tinted copies kept of one picture; a new one pushes out the least recently drawn.
constexpr std::size_t kTintsKept = 4;
// Frames a tint must hold before its copy is made.
constexpr int kTintHold = 30;
// The same for an opaque picture under an opaque tint (a sky shaded by the
// height of the climb): its copy is one tinted copy on the renderer, as
// costly as a single frame drawn modulated, so it is made at once; two
// frames running keep a colour that changes every frame from making one
// each frame.
constexpr int kOpaqueTintHold = 2;
// Pictures made at once by prefetch().
constexpr std::size_t kPrefetchThreads = 4;

#ifndef __EMSCRIPTEN__
int SDLCALL runWork(void* work) {
  try {
    (*static_cast<const std::function<void()>*>(work))();
  } catch (...) {
    // A picture not made is given up on by the thread that adopts it.
  }
  return 0;
}
#endif

// Runs `work` on `threads` threads (this one among them) and waits for all.
// SDL's threads, not std::thread: SDL keeps each thread's error message and
// frees it only at the end of a thread of its own. The browser build has no
// threads: everything runs here.
void runOnWorkers(std::size_t threads, const std::function<void()>& work) {
#ifndef __EMSCRIPTEN__
  std::vector<SDL_Thread*> others;
  for (std::size_t i = 1; i < threads; ++i) {
    SDL_Thread* t = SDL_CreateThread(&runWork, "zibbly-raster", const_cast<std::function<void()>*>(&work));
    if (!t) break;  // no more threads: the ones there are share the work
    others.push_back(t);
  }
  runWork(const_cast<std::function<void()>*>(&work));
  for (SDL_Thread* t : others) SDL_WaitThread(t, nullptr);
#else
  (void)threads;
  work();
#endif
}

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

int TextureCache::rasterWidthFor(float aspect, float pixelW, float pixelH) {
  // The raster must cover the box in both directions; the SVG keeps its
  // aspect. A box a fraction of a pixel off the picture's aspect is covered
  // by the raster of its own width once the height is rounded: copied 1:1.
  const int byWidth = rasterWidth(std::fabs(pixelW));
  return std::lround(static_cast<float>(byWidth) / aspect) >= std::lround(std::fabs(pixelH))
             ? byWidth
             : rasterWidth(std::max(std::fabs(pixelW), std::fabs(pixelH) * aspect));
}

void TextureCache::beginFrame() {
  ++frame_;
  raster_.writeQueued();  // what the last frame rasterised: written meanwhile
  if (tintWatch_.size() > 512)
    std::erase_if(tintWatch_, [this](const auto& kv) { return kv.second.last + 2 < frame_; });
  askedBefore_.swap(askedNow_);
  askedNow_.clear();
  budget_ = limits_.rasterBudget;
  newPictureSpentMs_ = 0.0;
  putOff_ = false;
}

bool TextureCache::newPictureDue() {
  if (limits_.newPictureMs <= 0.0 || newPictureSpentMs_ < limits_.newPictureMs) return true;
  putOff_ = true;
  return false;
}

void TextureCache::spentOnNewPicture(Uint64 startCounter) {
  newPictureSpentMs_ += static_cast<double>(SDL_GetPerformanceCounter() - startCounter) * 1000.0 /
                        static_cast<double>(SDL_GetPerformanceFrequency());
}

void TextureCache::clear() {
  entries_.clear();
  tintWatch_.clear();
  askedBefore_.clear();
  askedNow_.clear();
  bytes_ = 0;
}

std::size_t TextureCache::textureCount() const {
  std::size_t n = 0;
  for (const auto& [name, e] : entries_) n += e.sizes.size();
  return n;
}

TextureCache::Entry& TextureCache::entryOf(const std::string& name) {
  Entry& e = entries_[name];
  if (e.file.empty()) {
    e.file = sprites_().fileOf(name);
    e.fixedSize = e.file.ends_with(".png");
  }
  return e;
}

SDL_Texture* TextureCache::sprite(const std::string& name, float aspect, float pixelW, float pixelH) {
  Entry& e = entryOf(name);
  if (e.failed) return nullptr;

  if (e.fixedSize) {
    if (e.sizes.empty()) {
      if (!newPictureDue()) return nullptr;
      const Uint64 start = SDL_GetPerformanceCounter();
      const Texture* made = load(name, e, 0, 1.0f);
      spentOnNewPicture(start);
      if (!made) return nullptr;
    }
    e.sizes.front().lastUsed = frame_;
    return e.sizes.front().texture.get();
  }

  const float safeAspect = aspect > 0.0f ? aspect : 1.0f;
  const int width = rasterWidthFor(safeAspect, pixelW, pixelH);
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

  if (!newPictureDue()) return nullptr;
  const Uint64 start = SDL_GetPerformanceCounter();
  Texture* fresh = load(name, e, width, safeAspect);
  spentOnNewPicture(start);
  return fresh ? fresh->texture.get() : nullptr;
}

SurfacePtr TextureCache::picture(const std::string& name, const std::string& file, bool fixedSize, int width,
                                 float aspect) {
  SurfacePtr surface;
  if (fixedSize) {
    if (RwPtr rw = sprites_().assets().open(file)) surface.reset(IMG_Load_RW(rw.get(), 0));
  } else if (const auto svg = sprites_().assets().read(file)) {
    surface = raster_.rasterise(name, *svg, width);
  }
  if (surface && !fixedSize) surface = cropToContent(std::move(surface), width, aspect);
  if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888)
    surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  return surface;
}

TexturePtr TextureCache::upload(SDL_Surface* s, bool opaque) const {
  // Opaque pictures in the target's own format: copied without a conversion.
  // XRGB8888 has ARGB8888's layout, the alpha byte unused: the pixels go as they are.
  if (opaque && opaqueFormat_ == SDL_PIXELFORMAT_RGB888 && s->format->format == SDL_PIXELFORMAT_ARGB8888) {
    TexturePtr t(SDL_CreateTexture(renderer_, opaqueFormat_, SDL_TEXTUREACCESS_STATIC, s->w, s->h));
    if (t && SDL_UpdateTexture(t.get(), nullptr, s->pixels, s->pitch) == 0) return t;
  }
  if (opaque && opaqueFormat_ && opaqueFormat_ != s->format->format)
    if (SurfacePtr converted{SDL_ConvertSurfaceFormat(s, opaqueFormat_, 0)})
      return TexturePtr(SDL_CreateTextureFromSurface(renderer_, converted.get()));
  return TexturePtr(SDL_CreateTextureFromSurface(renderer_, s));
}

TextureCache::Texture* TextureCache::load(const std::string& name, Entry& e, int width, float aspect) {
  return adopt(name, e, width, picture(name, e.file, e.fixedSize, width, aspect));
}

TextureCache::Texture* TextureCache::adopt(const std::string& name, Entry& e, int width, SurfacePtr surface) {
  ++rasterisations_;
  const bool opaquePicture = surface && isOpaque(surface.get());
  TexturePtr texture;
  if (surface) texture = upload(surface.get(), opaquePicture);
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
  if (opaquePicture) SDL_SetTextureUserData(texture.get(), const_cast<int*>(&kOpaqueTag));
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
    bytes_ -= static_cast<std::size_t>(t.w) * static_cast<std::size_t>(t.h) * 4 * (1 + t.tints.size());
    oldestEntry->sizes.erase(oldestEntry->sizes.begin() + static_cast<std::ptrdiff_t>(oldestIndex));
  }
}

bool TextureCache::opaque(SDL_Texture* texture) { return texture && SDL_GetTextureUserData(texture) == &kOpaqueTag; }

void TextureCache::prefetch(const std::vector<Request>& requests) {
  // The pictures of sprites drawn for the first time: sprite() would make
  // each in turn, on the spot.
  struct Job {
    std::string name;
    Entry* entry;
    int width;
    float aspect;
    SurfacePtr surface;
    bool made = false;  // tried: a null surface is then a picture that cannot be made
  };
  std::vector<Job> jobs;
  for (const Request& r : requests) {
    Entry& e = entryOf(r.name);
    if (e.failed || !e.sizes.empty()) continue;
    const float aspect = r.aspect > 0.0f ? r.aspect : 1.0f;
    const int width = e.fixedSize ? 0 : rasterWidthFor(aspect, r.pixelW, r.pixelH);
    const bool queued = std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.entry == &e; });
    if (!queued) jobs.push_back({r.name, &e, width, aspect, nullptr, false});
  }
  if (jobs.empty()) return;
  // Longest first (the widest), so that no thread is left with a backdrop at the end.
  std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.width > b.width; });
  std::atomic<std::size_t> next = 0;
  // With a limit on new pictures there is one worker, this thread: it stops
  // when the frame's time is up, and what is left is made in frames to come.
  const bool limited = limits_.newPictureMs > 0.0;
  auto work = [&] {
    for (std::size_t i; (i = next++) < jobs.size();) {
      if (limited && !newPictureDue()) return;
      const Uint64 start = SDL_GetPerformanceCounter();
      Job& j = jobs[i];
      j.surface = picture(j.name, j.entry->file, j.entry->fixedSize, j.width, j.aspect);
      j.made = true;
      if (limited) spentOnNewPicture(start);
    }
  };
  // SDL keeps one pixel-format object per format, shared by every surface in
  // it and handed out under a spinlock of SDL's own, which ThreadSanitizer
  // cannot see. The formats the workers' pictures come in are made here and
  // held until they are done: what they share was made before they started.
  const Uint32 kWorkerFormats[] = {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888,
                                   SDL_PIXELFORMAT_RGB24};
  std::vector<SDL_PixelFormat*> held;
  for (Uint32 f : kWorkerFormats)
    if (SDL_PixelFormat* pf = SDL_AllocFormat(f)) held.push_back(pf);
  runOnWorkers(limited ? 1 : std::min<std::size_t>(jobs.size(), kPrefetchThreads), work);
  for (SDL_PixelFormat* pf : held) SDL_FreeFormat(pf);
  // Textures are made on this thread: the renderer is not to be used from others.
  for (Job& j : jobs)
    if (j.entry->sizes.empty() && j.made) adopt(j.name, *j.entry, j.width, std::move(j.surface));
}

SDL_Texture* TextureCache::tinted(const std::string& name, SDL_Texture* base, SDL_Color tint, float aspect) {
  if (!base) return nullptr;
  auto found = entries_.find(name);
  if (found == entries_.end()) return nullptr;
  Entry& e = found->second;
  Texture* t = nullptr;
  for (Texture& candidate : e.sizes)
    if (candidate.texture.get() == base) t = &candidate;
  if (!t) return nullptr;
  const Uint32 rgba = (Uint32{tint.r} << 24) | (Uint32{tint.g} << 16) | (Uint32{tint.b} << 8) | tint.a;
  for (Tinted& v : t->tints)
    if (v.rgba == rgba) {
      v.lastUsed = frame_;
      return v.texture.get();
    }
  // Made once the tint has held for a while: a fade asks for a new one
  // every frame or few (a slow one repeats each alpha for a few frames).
  TintWatch& w = tintWatch_[sizeKey(name, t->width) + '#' + std::to_string(rgba)];
  if (w.last + 1 == frame_)
    ++w.frames;
  else if (w.last != frame_)
    w.frames = 1;
  w.last = frame_;
  const bool opaqueTint = tint.a == 255 && opaque(base);
  if (w.frames < (opaqueTint ? kOpaqueTintHold : kTintHold) || budget_ <= 0 || e.refineFailed) return nullptr;
  --budget_;
  if (opaqueTint)
    if (TexturePtr copy = tintedCopy(base, t->w, t->h, tint)) return keepTint(*t, rgba, std::move(copy));
  ++rasterisations_;
  SurfacePtr surface = picture(name, e.file, e.fixedSize, t->width, aspect > 0.0f ? aspect : 1.0f);
  if (!surface || surface->w != t->w || surface->h != t->h) return nullptr;
  // As SDL modulates a copy: each channel times the tint's, over 255.
  SDL_LockSurface(surface.get());
  for (int y = 0; y < surface->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      const Uint32 p = row[x];
      const Uint32 a = ((p >> 24) * tint.a) / 255, r = (((p >> 16) & 0xFF) * tint.r) / 255,
                   g = (((p >> 8) & 0xFF) * tint.g) / 255, b = ((p & 0xFF) * tint.b) / 255;
      row[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  SDL_UnlockSurface(surface.get());
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!texture) return nullptr;
  return keepTint(*t, rgba, std::move(texture));
}

TexturePtr TextureCache::tintedCopy(SDL_Texture* base, int w, int h, SDL_Color tint) const {
  if (!SDL_RenderTargetSupported(renderer_)) return nullptr;
  const Uint32 format = opaqueFormat_ ? opaqueFormat_ : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
  TexturePtr out(SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h));
  if (!out) return nullptr;
  // Made in the middle of a frame: the frame's target, viewport, clip and
  // the base's own settings are put back as they were.
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_Rect viewport{}, clip{};
  SDL_RenderGetViewport(renderer_, &viewport);
  const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
  SDL_RenderGetClipRect(renderer_, &clip);
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_GetTextureBlendMode(base, &blend);
  SDL_GetTextureColorMod(base, &r, &g, &b);
  SDL_GetTextureAlphaMod(base, &a);
  int rc = SDL_SetRenderTarget(renderer_, out.get());
  if (rc == 0) {
    SDL_SetTextureBlendMode(base, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(base, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(base, 255);
    rc = SDL_RenderCopy(renderer_, base, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, target);
  }
  SDL_RenderSetViewport(renderer_, &viewport);
  SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
  SDL_SetTextureBlendMode(base, blend);
  SDL_SetTextureColorMod(base, r, g, b);
  SDL_SetTextureAlphaMod(base, a);
  if (rc != 0) return nullptr;
  SDL_SetTextureUserData(out.get(), const_cast<int*>(&kOpaqueTag));
  return out;
}

SDL_Texture* TextureCache::keepTint(Texture& base, Uint32 rgba, TexturePtr texture) {
  Texture* t = &base;
  if (!opaque(texture.get())) SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  if (t->tints.size() >= kTintsKept) {
    auto oldest = std::min_element(t->tints.begin(), t->tints.end(),
                                   [](const Tinted& a, const Tinted& b) { return a.lastUsed < b.lastUsed; });
    bytes_ -= static_cast<std::size_t>(t->w) * static_cast<std::size_t>(t->h) * 4;
    t->tints.erase(oldest);
  }
  bytes_ += static_cast<std::size_t>(t->w) * static_cast<std::size_t>(t->h) * 4;
  t->tints.push_back({rgba, std::move(texture), frame_});
  return t->tints.back().texture.get();
}

}  // namespace zibbly
