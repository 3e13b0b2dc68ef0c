#pragma once
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include <SDL.h>

#include "platform/render/SdlHandles.hpp"

namespace zibbly {

/// Rounded rectangles (panels, buttons, their soft shadows), pre-rendered
/// at the size they are drawn, so that drawing one is a single unscaled copy
/// with no colour modulation: the software renderer's fast path. Pictures
/// are ARGB8888 with the colour in them and anti-aliased corners.
///
/// Rectangles drawn one over another (a panel over the layers of its
/// shadow) can be drawn as one picture of their bounds, blended together
/// once: each pixel is then blended onto the frame once instead of once a
/// layer. A group is made into one picture once it has been drawn the same
/// for two frames running; while it changes (a fade, a scale tween) it is
/// drawn one rectangle at a time. A single rectangle whose colour's alpha
/// changes from frame to frame reuses one picture of full alpha, modulated.
/// Pictures not drawn lately go once they pass a byte budget.
class ShapeCache {
 public:
  static constexpr std::size_t kMaxBytes = std::size_t{32} << 20;
  static constexpr int kMaxSide = 4096;

  struct RoundedRect {
    SDL_Rect rect{};
    int radius = 0;  // clamped to half the shorter side when drawn
    SDL_Color colour{};
  };
  /// What to copy: the texture, the alpha to copy it with, and where.
  struct Shape {
    SDL_Texture* texture = nullptr;
    Uint8 alphaMod = 255;
    SDL_Rect dest{};
  };

  explicit ShapeCache(SDL_Renderer* renderer) : renderer_(renderer) {}

  /// Starts a frame: what is asked for from now on is this frame's.
  void beginFrame();
  /// One rectangle; a null texture if it is empty or cannot be made.
  Shape single(const RoundedRect& r);
  /// Rectangles drawn in this order as one picture of their bounds; a null
  /// texture when they are to be drawn one by one (the group is new this
  /// frame or changed since the last).
  Shape group(const std::vector<RoundedRect>& rects);

  /// The coverage (0..1) of pixel (x, y) by a w x h rectangle with corners
  /// of radius r, linear across a one-pixel edge.
  static float coverage(int x, int y, int w, int h, int r);

  std::size_t count() const { return shapes_.size(); }
  std::size_t bytes() const { return bytes_; }

 private:
  using Key = std::vector<std::int32_t>;  // the size, then each rectangle
  struct Entry {
    TexturePtr texture;
    std::uint64_t lastUsed = 0;
    std::size_t bytes = 0;
  };
  struct Seen {
    Uint8 alpha = 0;
    std::uint64_t frame = 0;
  };

  Shape lookup(Key key, int w, int h, const std::vector<RoundedRect>& rects, SDL_Rect bounds, Uint8 alphaMod);
  TexturePtr make(int w, int h, const std::vector<RoundedRect>& rects, int x0, int y0) const;
  void evict();

  SDL_Renderer* renderer_;
  std::map<Key, Entry> shapes_;
  std::map<Key, Seen> singles_;               // a single's last alpha, keyed with the alpha left out
  std::map<Key, std::uint64_t> groupsAsked_;  // the frame each group was last asked for
  std::uint64_t frame_ = 1;
  std::size_t bytes_ = 0;
};

}  // namespace zibbly
