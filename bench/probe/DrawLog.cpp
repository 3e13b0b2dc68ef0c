/*
 * Intercepts SDL's copy, fill and clip calls through link-time wrappers, notes each drawn one in a
 * single shared log while recording is on, and passes it to SDL. The log can then be cut down to
 * the calls from the last full opaque cover onwards. A replay object prepares a list of such calls
 * once, using the source renderer to regenerate blended pictures, and afterwards draws them
 * repeatedly into its own software surface. The recorded texture pointers are borrowed, so those
 * textures must still exist when the replay is built.
 */
#include "DrawLog.hpp"

#include <algorithm>
#include <map>
#include <utility>

namespace zibbly::bench {
namespace {

// Runs before the real draw and reads the blend mode, modulation and draw colour at that moment,
// since the caller may change them for its next call. A null `dest` means the whole output, as in
// SDL.
void record(SDL_Renderer* r, DrawCall::Kind kind, SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect* dest) {
  DrawLog& log = DrawLog::instance();
  if (!log.recording) return;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  log.targetW = w;
  log.targetH = h;
  SDL_Rect d = dest ? *dest : SDL_Rect{0, 0, w, h};
  const SDL_Rect unclipped = d;
  const SDL_Rect all{0, 0, w, h};
  // A call wholly outside the target, or below outside the clip, leaves no entry, so every logged
  // `dest` has a positive area.
  if (!SDL_IntersectRect(&d, &all, &d)) return;
  if (log.clipped && !SDL_IntersectRect(&d, &log.clip, &d)) return;
  DrawCall call;
  call.kind = kind;
  call.dest = d;
  call.unclipped = unclipped;
  call.texture = texture;
  call.hasSrc = src != nullptr;
  if (src) call.src = *src;
  if (kind == DrawCall::Kind::Copy) {
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &mode);
    Uint8 alpha = 255;
    SDL_GetTextureAlphaMod(texture, &alpha);
    SDL_GetTextureColorMod(texture, &call.mod.r, &call.mod.g, &call.mod.b);
    call.mod.a = alpha;
    // Alpha modulation below 255 rules a copy out even with blending off, so such a copy is
    // neither `opaque` nor `blends`.
    call.opaque = mode == SDL_BLENDMODE_NONE && alpha == 255;
    call.blends = mode != SDL_BLENDMODE_NONE;
    call.blend = mode;
    SDL_QueryTexture(texture, nullptr, nullptr, &call.srcW, &call.srcH);
    const int sw = src ? src->w : call.srcW, sh = src ? src->h : call.srcH;
    // Compared with the size before clipping: a 64 x 64 picture drawn at 64 x 64 but half off the
    // edge is not scaled, though its `dest` is only 32 wide.
    call.scaled = sw != unclipped.w || sh != unclipped.h;
  } else {
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(r, &mode);
    Uint8 c[4];
    SDL_GetRenderDrawColor(r, &c[0], &c[1], &c[2], &c[3]);
    call.opaque = mode == SDL_BLENDMODE_NONE || c[3] == 255;
    call.blends = mode != SDL_BLENDMODE_NONE && c[3] != 255;
    call.blend = mode;
    call.colour = {c[0], c[1], c[2], c[3]};
  }
  log.calls.push_back(call);
}

}  // namespace

DrawLog& DrawLog::instance() {
  static DrawLog log;
  return log;
}

// Finds the last opaque call whose clipped rectangle fills the target and keeps it with all that
// follow. With such covers at 0 and 3 among six calls, 3, 4 and 5 are returned; with none, the
// whole list is.
std::vector<DrawCall> DrawLog::visible() const {
  std::size_t from = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const SDL_Rect& d = calls[i].dest;
    if (calls[i].opaque && d.x == 0 && d.y == 0 && d.w == targetW && d.h == targetH) from = i;
  }
  return {calls.begin() + static_cast<std::ptrdiff_t>(from), calls.end()};
}

namespace {

/// The pixels a copy puts on its clipped destination, as they are before
/// blending (alpha and all), at the drawn size: the copy drawn again by
/// `source` into a cleared target without blending or modulation.
SDL_Surface* drawnPicture(SDL_Renderer* source, const DrawCall& c) {
  SDL_Texture* target =
      SDL_CreateTexture(source, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, c.dest.w, c.dest.h);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, c.dest.w, c.dest.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!target || !out) {
    SDL_DestroyTexture(target);
    SDL_FreeSurface(out);
    return nullptr;
  }
  // The target, blend mode and draw colour belong to the source renderer and are changed below, so
  // they are saved to be put back before returning.
  SDL_Texture* before = SDL_GetRenderTarget(source);
  SDL_BlendMode drawMode = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(source, &drawMode);
  Uint8 dr = 0, dg = 0, db = 0, da = 0;
  SDL_GetRenderDrawColor(source, &dr, &dg, &db, &da);
  SDL_SetRenderTarget(source, target);
  SDL_SetRenderDrawBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(source, 0, 0, 0, 0);
  SDL_RenderClear(source);
  // Blending and modulation are switched off here because the replay applies them to the finished
  // picture; leaving them on would apply them twice.
  SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(c.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(c.texture, 255);
  // The whole copy, shifted so that its clipped part lands on the target.
  const SDL_Rect at{c.unclipped.x - c.dest.x, c.unclipped.y - c.dest.y, c.unclipped.w, c.unclipped.h};
  // A copy 100 wide at x = -20 has a clipped part 80 wide at x = 0, so it is drawn at -20 and its
  // first 20 columns fall off the target. The `__real_` call bypasses the wrapper, so this draw is
  // not logged.
  __real_SDL_RenderCopy(source, c.texture, c.hasSrc ? &c.src : nullptr, &at);
  // Reads from the current render target, so it has to come before the old target is restored.
  SDL_RenderReadPixels(source, nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch);
  SDL_SetTextureBlendMode(c.texture, c.blend);
  SDL_SetTextureColorMod(c.texture, c.mod.r, c.mod.g, c.mod.b);
  SDL_SetTextureAlphaMod(c.texture, c.mod.a);
  SDL_SetRenderTarget(source, before);
  SDL_SetRenderDrawBlendMode(source, drawMode);
  SDL_SetRenderDrawColor(source, dr, dg, db, da);
  SDL_DestroyTexture(target);
  return out;
}

}  // namespace

FloorReplay::FloorReplay(SDL_Renderer* source, int width, int height, const std::vector<DrawCall>& calls) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  // An opaque copy costs the same whatever its pixels: one texture a size serves.
  std::map<std::pair<int, int>, SDL_Texture*> opaque;
  for (const DrawCall& c : calls) {
    Prepared p{c, nullptr};
    // Sums clipped areas, counting overlaps again: two 100 x 50 calls in the same place add 10000.
    pixels_ += static_cast<long>(c.dest.w) * c.dest.h;
    if (c.kind == DrawCall::Kind::Copy) {
      SDL_Texture* t = nullptr;
      if (c.opaque) {
        // The map only looks textures up by size; `owned_` holds each one once for the destructor,
        // however many calls share it.
        auto it = opaque.find({c.dest.w, c.dest.h});
        if (it == opaque.end()) {
          SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.dest.w, c.dest.h, 32, surface_->format->format);
          SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 200, 120, 40));
          t = SDL_CreateTextureFromSurface(renderer_, s);
          SDL_FreeSurface(s);
          SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
          owned_.push_back(t);
          it = opaque.emplace(std::make_pair(c.dest.w, c.dest.h), t).first;
        }
        t = it->second;
      } else if (SDL_Surface* picture = drawnPicture(source, c)) {
        t = SDL_CreateTextureFromSurface(renderer_, picture);
        SDL_FreeSurface(picture);
        SDL_SetTextureBlendMode(t, c.blend);
        SDL_SetTextureColorMod(t, c.mod.r, c.mod.g, c.mod.b);
        SDL_SetTextureAlphaMod(t, c.mod.a);
        owned_.push_back(t);
      }
      p.texture = t;
    }
    prepared_.push_back(p);
  }
}

// Textures go before the renderer they belong to, and the surface last because the renderer draws
// into it.
FloorReplay::~FloorReplay() {
  for (SDL_Texture* t : owned_) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
}

// Does not clear the surface, so a repeated call draws over the previous result.
void FloorReplay::drawFloor() {
  for (const Prepared& p : prepared_) {
    if (p.call.kind == DrawCall::Kind::Copy) {
      // The texture is null when its picture could not be made, and that copy is left out.
      if (p.texture) __real_SDL_RenderCopy(renderer_, p.texture, nullptr, &p.call.dest);
    } else {
      // The fill's own colour; an opaque one needs no blending.
      const SDL_Color& c = p.call.colour;
      SDL_SetRenderDrawBlendMode(renderer_, p.call.opaque ? SDL_BLENDMODE_NONE : p.call.blend);
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      __real_SDL_RenderFillRect(renderer_, &p.call.dest);
    }
  }
  SDL_RenderFlush(renderer_);
}

}  // namespace zibbly::bench

using zibbly::bench::DrawCall;

extern "C" {

int __wrap_SDL_RenderCopy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_Rect* dst) {
  zibbly::bench::record(r, DrawCall::Kind::Copy, t, src, dst);
  return __real_SDL_RenderCopy(r, t, src, dst);
}

int __wrap_SDL_RenderCopyEx(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_Rect* dst, double angle,
                            const SDL_Point* centre, SDL_RendererFlip flip) {
  zibbly::bench::record(r, DrawCall::Kind::Copy, t, src, dst);
  return __real_SDL_RenderCopyEx(r, t, src, dst, angle, centre, flip);
}

int __wrap_SDL_RenderFillRect(SDL_Renderer* r, const SDL_Rect* rect) {
  zibbly::bench::record(r, DrawCall::Kind::Fill, nullptr, nullptr, rect);
  return __real_SDL_RenderFillRect(r, rect);
}

// Tracks the clip even while recording is off, so a clip set before recording starts still cuts
// the calls logged later.
int __wrap_SDL_RenderSetClipRect(SDL_Renderer* r, const SDL_Rect* rect) {
  auto& log = zibbly::bench::DrawLog::instance();
  log.clipped = rect != nullptr;
  if (rect) log.clip = *rect;
  return __real_SDL_RenderSetClipRect(r, rect);
}
}
