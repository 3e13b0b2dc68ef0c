#pragma once
// Records what the game asks SDL's renderer to draw (the probe is linked
// with -Wl,--wrap for the calls below), and replays what of it is visible
// as the fill-rate floor: each visible copy once, from a texture already at
// its drawn size. A blended copy's texture holds the very pixels the frame
// drew there, so its alpha is the picture's own (SDL's blitter skips clear
// pixels and copies solid ones: a made-up alpha would cost what no real
// frame does), with the frame's blend mode and modulation; opaque copies
// come from a texture in the target's own format, drawn without blending.
#include <SDL.h>

#include <vector>

// SDL's own drawing calls, under the wrappers the probe is linked with.
extern "C" {
int __real_SDL_RenderCopy(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*);
int __real_SDL_RenderCopyEx(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*, double, const SDL_Point*,
                            SDL_RendererFlip);
int __real_SDL_RenderFillRect(SDL_Renderer*, const SDL_Rect*);
int __real_SDL_RenderSetClipRect(SDL_Renderer*, const SDL_Rect*);
}

namespace zibbly::bench {

struct DrawCall {
  enum class Kind { Copy, Fill } kind = Kind::Copy;
  SDL_Rect dest{};  // clipped to the clip rectangle and the target
  bool opaque = false;
  // What the probe's `list` prints: the source's size (copies), whether
  // the call blends, and whether a copy is scaled.
  int srcW = 0, srcH = 0;
  bool blends = false;
  bool scaled = false;
  SDL_Color mod{255, 255, 255, 255};  // a copy's colour and alpha modulation
  // To draw the call again (the probe's `cost`): the texture, its source
  // rectangle and the destination before clipping.
  SDL_Texture* texture = nullptr;
  SDL_Rect src{};
  bool hasSrc = false;
  SDL_Rect unclipped{};
  SDL_Color colour{};  // a fill's
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
};

class DrawLog {
 public:
  static DrawLog& instance();
  bool recording = false;
  std::vector<DrawCall> calls;
  SDL_Rect clip{};
  bool clipped = false;
  int targetW = 0, targetH = 0;

  /// The calls that are not hidden under a later opaque copy or fill of the whole target.
  std::vector<DrawCall> visible() const;
};

/// Draws `calls` into a fresh software renderer of the same size; the draw
/// itself happens in SDL_RenderFlush, which `drawFloor` includes. The
/// pictures of blended copies are read back through `source`, the renderer
/// that owns the calls' textures (left as it was found).
class FloorReplay {
 public:
  FloorReplay(SDL_Renderer* source, int width, int height, const std::vector<DrawCall>& calls);
  ~FloorReplay();
  FloorReplay(const FloorReplay&) = delete;
  FloorReplay& operator=(const FloorReplay&) = delete;
  void drawFloor();
  long pixels() const { return pixels_; }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  struct Prepared {
    DrawCall call;
    SDL_Texture* texture = nullptr;
  };
  std::vector<Prepared> prepared_;
  std::vector<SDL_Texture*> owned_;
  long pixels_ = 0;
};

}  // namespace zibbly::bench
