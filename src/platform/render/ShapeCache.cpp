/*
 * Turns a rounded rectangle, or a stack of them, into a key of integers and hands back the texture
 * drawn for that key, with an alpha and a place to copy it. Both single and group end in lookup,
 * which calls make on a miss and evict once the byte budget is passed. beginFrame has to run once
 * a frame, because fades, held groups and eviction are all judged against frame_. The cache keeps
 * ownership of a returned texture and spares it from eviction only during the frame it was asked
 * for, so it must be copied before the next one.
 */
#include "platform/render/ShapeCache.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zibbly {

namespace {

// A 10 by 7 rectangle allows a radius of at most 3, and a negative radius becomes 0. Sizes must
// not be negative, or the clamp's limits would cross; callers drop empty rectangles first.
int clampRadius(const SDL_Rect& r, int radius) { return std::clamp(radius, 0, std::min(r.w, r.h) / 2); }

// Alpha sits in the lowest byte, which single relies on when it masks the alpha out of a key.
std::int32_t packed(SDL_Color c) {
  return static_cast<std::int32_t>((Uint32{c.r} << 24) | (Uint32{c.g} << 16) | (Uint32{c.b} << 8) | c.a);
}

// Forgets what was asked for more than a few frames ago.
template <class Map, class FrameOf>
void forgetOld(Map& m, std::uint64_t frame, FrameOf frameOf) {
  // Small maps are left alone. Past 256 entries, one last asked for in frame 10 survives frame 12
  // and goes in frame 13.
  if (m.size() > 256) std::erase_if(m, [&](const auto& kv) { return frameOf(kv.second) + 2 < frame; });
}

}  // namespace

void ShapeCache::beginFrame() {
  ++frame_;
  forgetOld(singles_, frame_, [](const Seen& s) { return s.frame; });
  forgetOld(groupsAsked_, frame_, [](std::uint64_t f) { return f; });
}

float ShapeCache::coverage(int x, int y, int w, int h, int r) {
  // Distance into the corner's square from its inner edge; -1 outside the corners.
  const int cx = x < r ? r - 1 - x : (x >= w - r ? x - (w - r) : -1);
  const int cy = y < r ? r - 1 - y : (y >= h - r ? y - (h - r) : -1);
  // Straight edges and the middle are fully covered; with r = 0 every pixel ends here.
  if (cx < 0 || cy < 0) return 1.0f;
  const float dx = static_cast<float>(cx) + 0.5f, dy = static_cast<float>(cy) + 0.5f;
  // Radius minus the distance from the arc's centre to the pixel's centre, plus half a pixel. With
  // r = 4, pixel (0, 0) gives 4 - 4.95 + 0.5, clamped to 0, and pixel (1, 1) gives 4 - 3.54 + 0.5
  // = 0.96.
  return std::clamp(static_cast<float>(r) - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
}

ShapeCache::Shape ShapeCache::single(const RoundedRect& in) {
  if (in.rect.w <= 0 || in.rect.h <= 0 || in.rect.w > kMaxSide || in.rect.h > kMaxSide || in.colour.a == 0) return {};
  RoundedRect r = in;
  r.radius = clampRadius(r.rect, r.radius);
  // The position is left out, so a moving rectangle keeps its picture. The radius is clamped
  // beforehand, so a 20 by 10 rectangle shares one picture for radius 5 and radius 50.
  Key key{r.rect.w, r.rect.h, r.radius, packed(r.colour)};
  // A fade: the same rectangle and colour at another alpha this frame or
  // the last. Draw the one of full alpha, modulated.
  Key solid = key;
  solid[3] &= ~0xFF;
  Seen& seen = singles_[solid];
  // A frame of 0 marks an entry just created by the lookup above. This must be read before the
  // next line overwrites the entry.
  const bool fading = seen.frame != 0 && seen.frame + 1 >= frame_ && seen.alpha != r.colour.a;
  seen = {r.colour.a, frame_};
  Uint8 alphaMod = 255;
  // A picture already made at this exact alpha is preferred. Otherwise alpha 200 in one frame and
  // 180 in the next gives the full-alpha picture with alphaMod 180; if 180 is asked for again, it
  // counts as settled and gets its own picture.
  if (fading && !shapes_.count(key)) {
    alphaMod = r.colour.a;
    r.colour.a = 255;
    key[3] |= 0xFF;
  }
  return lookup(std::move(key), r.rect.w, r.rect.h, {r}, r.rect, alphaMod);
}

ShapeCache::Shape ShapeCache::group(const std::vector<RoundedRect>& rects) {
  SDL_Rect bounds{0, 0, 0, 0};
  bool any = false;
  for (const RoundedRect& r : rects) {
    if (r.rect.w <= 0 || r.rect.h <= 0 || r.colour.a == 0) continue;
    if (!any)
      bounds = r.rect;
    else
      SDL_UnionRect(&bounds, &r.rect, &bounds);
    any = true;
  }
  if (!any || bounds.w > kMaxSide || bounds.h > kMaxSide) return {};
  // A group's key has 2 + 6n numbers and a single's has 4, so the two kinds cannot collide in
  // shapes_.
  Key key{bounds.w, bounds.h};
  std::vector<RoundedRect> placed;
  for (RoundedRect r : rects) {
    if (r.rect.w <= 0 || r.rect.h <= 0 || r.colour.a == 0) continue;
    r.radius = clampRadius(r.rect, r.radius);
    // Offsets from the bounds let the whole group move without a new picture. The same rectangles
    // in another order make another key, as the blending would differ.
    key.insert(key.end(), {r.rect.x - bounds.x, r.rect.y - bounds.y, r.rect.w, r.rect.h, r.radius, packed(r.colour)});
    placed.push_back(r);
  }
  // Made only once it holds still: a group that changes every frame would
  // otherwise be made anew every frame.
  std::uint64_t& asked = groupsAsked_[key];
  // Asked for in the last frame, or already in this one. A group with a finished picture skips
  // this wait, even after a gap.
  const bool held = asked + 1 == frame_ || asked == frame_;
  asked = frame_;
  if (!held && !shapes_.count(key)) return {};
  return lookup(std::move(key), bounds.w, bounds.h, placed, bounds, 255);
}

ShapeCache::Shape ShapeCache::lookup(Key key, int w, int h, const std::vector<RoundedRect>& rects, SDL_Rect bounds,
                                     Uint8 alphaMod) {
  auto it = shapes_.find(key);
  if (it == shapes_.end()) {
    TexturePtr t = make(w, h, rects, bounds.x, bounds.y);
    // Nothing is stored on failure, so the next request tries again.
    if (!t) return {};
    const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    bytes_ += size;
    it = shapes_.emplace(std::move(key), Entry{std::move(t), frame_, size}).first;
    // The new entry already carries this frame's number, so evict passes over it even when it
    // alone exceeds the budget: 4096 by 4096 pixels take 64 MiB.
    if (bytes_ > kMaxBytes) {
      const Key kept = it->first;
      evict();
      it = shapes_.find(kept);  // never evicted: it was used this frame
    }
  }
  it->second.lastUsed = frame_;
  return {it->second.texture.get(), alphaMod, bounds};
}

TexturePtr ShapeCache::make(int w, int h, const std::vector<RoundedRect>& rects, int x0, int y0) const {
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) return nullptr;
  SDL_LockSurface(surface.get());
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  if (rects.size() == 1) {
    // One rectangle: its colour, with the coverage as alpha. The corners'
    // pixels are worked out once, for the top-left one, and mirrored.
    const RoundedRect& r = rects.front();
    const std::uint32_t rgb = (Uint32{r.colour.r} << 16) | (Uint32{r.colour.g} << 8) | r.colour.b;
    const float alpha = r.colour.a;
    const int k = r.radius;
    // Only k * k pixels need a square root, however large the rectangle is.
    std::vector<std::uint32_t> corner(static_cast<std::size_t>(k) * static_cast<std::size_t>(k));
    for (int y = 0; y < k; ++y)
      for (int x = 0; x < k; ++x)
        corner[static_cast<std::size_t>(y * k + x)] =
            (static_cast<std::uint32_t>(std::lround(coverage(x, y, w, h, k) * alpha)) << 24) | rgb;
    const std::uint32_t full = (static_cast<std::uint32_t>(std::lround(alpha)) << 24) | rgb;
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * surface->pitch);
      std::fill(row, row + w, full);
      // With h = 10 and k = 3, row 8 uses corner row 1. The radius is at most half of each side,
      // so the mirrored corners never overlap.
      const int cy = y < k ? y : (y >= h - k ? h - 1 - y : -1);  // the corner row, mirrored
      if (cy < 0) continue;
      const std::uint32_t* c = &corner[static_cast<std::size_t>(cy * k)];
      for (int x = 0; x < k; ++x) row[x] = row[w - 1 - x] = c[x];
    }
  } else {
    // Several: each laid over the ones before, as blending them onto the
    // frame in turn would (straight alpha, "over").
    std::vector<float> acc(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0.0f);  // r, g, b, a
    for (const RoundedRect& r : rects) {
      const int ox = r.rect.x - x0, oy = r.rect.y - y0;
      const float cr = r.colour.r / 255.0f, cg = r.colour.g / 255.0f, cb = r.colour.b / 255.0f,
                  ca = r.colour.a / 255.0f;
      for (int y = 0; y < r.rect.h; ++y)
        for (int x = 0; x < r.rect.w; ++x) {
          const float sa = coverage(x, y, r.rect.w, r.rect.h, r.radius) * ca;
          // Besides saving work, this keeps the divisor below above zero.
          if (sa <= 0.0f) continue;
          float* p =
              &acc[(static_cast<std::size_t>(oy + y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(ox + x)) *
                   4];
          // Half-opaque red over half-opaque blue: sa = 0.5, da = 0.25, out = 0.75, which leaves
          // red at 0.67 and blue at 0.33.
          const float da = p[3] * (1.0f - sa), out = sa + da;
          p[0] = (cr * sa + p[0] * da) / out;
          p[1] = (cg * sa + p[1] * da) / out;
          p[2] = (cb * sa + p[2] * da) / out;
          p[3] = out;
        }
    }
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * surface->pitch);
      const float* p = &acc[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4];
      for (int x = 0; x < w; ++x, p += 4)
        row[x] = (byte(p[3]) << 24) | (byte(p[0]) << 16) | (byte(p[1]) << 8) | byte(p[2]);
    }
  }
  SDL_UnlockSurface(surface.get());
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  return texture;
}

void ShapeCache::evict() {
  // The least recently drawn first, never what was drawn this frame.
  while (bytes_ > kMaxBytes) {
    auto oldest = shapes_.end();
    for (auto it = shapes_.begin(); it != shapes_.end(); ++it)
      if (it->second.lastUsed < frame_ && (oldest == shapes_.end() || it->second.lastUsed < oldest->second.lastUsed))
        oldest = it;
    // Everything left was used this frame, so the total may stay over budget until a later miss
    // calls evict again.
    if (oldest == shapes_.end()) return;
    bytes_ -= oldest->second.bytes;
    shapes_.erase(oldest);
  }
}

}  // namespace zibbly
