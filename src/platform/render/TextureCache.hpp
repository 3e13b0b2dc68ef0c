#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <SDL.h>

#include "platform/render/SdlHandles.hpp"
#include "platform/render/SvgRasterCache.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

class SpriteLibrary;

/// The rasterised pictures the renderer draws with.
///
/// An SVG is rasterised at the exact pixel width it is drawn at and kept, so
/// a sprite at rest is copied 1:1: crisp, and on the software renderer the
/// fast unscaled path. A PNG is loaded once at its own size.
/// Rasterising costs milliseconds (about 20 ms for a 540 x 960 background),
/// so it must not happen every frame: while a sprite's drawn size keeps
/// changing (a scale tween), the nearest texture already made is scaled
/// instead, and the exact one is made once the size has held for a frame.
/// At most `rasterBudget` such refinements run per frame (a resize spreads
/// over a few frames). A sprite with no texture at all is rasterised at once,
/// so nothing is left undrawn; but where `newPictureMs` is set (the browser,
/// which has no worker threads: a scene's first frame would hold the page for
/// a quarter of a second) new pictures stop for the frame once they have taken
/// that long, and the sprites still without one are drawn from a later frame
/// on (picturesPutOff tells the renderer to go on). Sizes not drawn lately are dropped once
/// the cache outgrows `maxBytes`.
class TextureCache {
 public:
  static constexpr int kMaxWidth = 4096;

  struct Limits {
    std::size_t maxBytes = std::size_t{160} << 20;
    int rasterBudget = 4;
    /// Milliseconds of new pictures per frame; 0: no limit.
#ifdef __EMSCRIPTEN__
    double newPictureMs = 8.0;
#else
    double newPictureMs = 0.0;
#endif
  };

  /// `sprites` gives the library whose files are drawn (asked on each load,
  /// so it may change with the engine the renderer is attached to).
  using Source = std::function<const SpriteLibrary&()>;
  TextureCache(SDL_Renderer* renderer, Source sprites, std::shared_ptr<spdlog::logger> log, Limits limits);
  TextureCache(SDL_Renderer* renderer, Source sprites, std::shared_ptr<spdlog::logger> log)
      : TextureCache(renderer, std::move(sprites), std::move(log), Limits{}) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// The texture for drawing sprite `name` (width over height `aspect`) into
  /// a box of `pixelW` x `pixelH`; it is at least as wide as the box needs in
  /// both directions once refined. nullptr if the file cannot be read (logged
  /// once per name, not retried).
  SDL_Texture* sprite(const std::string& name, float aspect, float pixelW, float pixelH);
  /// A sprite about to be drawn into a box of pixelW x pixelH.
  struct Request {
    std::string name;
    float aspect = 1.0f;
    float pixelW = 0.0f, pixelH = 0.0f;
  };
  /// Makes the pictures of the sprites among `requests` that have none yet,
  /// several at once on worker threads, so that sprite() then finds them:
  /// the first frame of a scene draws dozens of new sprites.
  void prefetch(const std::vector<Request>& requests);

  /// The picture `base` (a texture sprite() gave for `name`) with `tint`
  /// multiplied in, so that a steadily tinted or faded sprite is copied
  /// without colour modulation (on the software renderer several times
  /// slower). Made once the same tint has been asked for in 30 frames
  /// running (a fade never is), within the refinement budget; null until
  /// then: draw `base` modulated. An opaque picture under an opaque tint is
  /// copied tinted on the renderer itself (no rasterising) into an opaque
  /// picture, once the tint has held for two frames.
  SDL_Texture* tinted(const std::string& name, SDL_Texture* base, SDL_Color tint, float aspect);

  /// The pixel format opaque pictures are made in: the render target's, so
  /// they are copied without conversion. 0 (the default) keeps ARGB8888,
  /// the format every picture with transparency is made in.
  void setOpaqueFormat(Uint32 format) { opaqueFormat_ = format; }

  /// Whether a texture this cache made has no transparent pixel (it may be
  /// drawn without blending when it is not faded).
  static bool opaque(SDL_Texture* texture);

  /// Starts a frame: resets the refinement budget and ages the entries.
  void beginFrame();
  /// Whether this frame left a sprite without its picture for want of time
  /// (Limits::newPictureMs): it is made in a frame to come.
  bool picturesPutOff() const { return putOff_; }
  /// Drops every texture.
  void clear();
  /// The folder rasterised SVGs are kept in across starts (empty: none).
  void setDiskCache(std::filesystem::path folder) { raster_.setFolder(std::move(folder)); }
  SvgRasterCache& diskCache() { return raster_; }
  const SvgRasterCache& diskCache() const { return raster_; }
  void setLogger(std::shared_ptr<spdlog::logger> log) { log_ = std::move(log); }

  /// The raster width for a wanted width: whole pixels, rounded up (but
  /// forgiving float noise: 60.00001 is 60), in [1, kMaxWidth].
  static int rasterWidth(float pixels);
  /// The raster width for a picture of width over height `aspect` drawn
  /// into a box of pixelW x pixelH: one that covers the box.
  static int rasterWidthFor(float aspect, float pixelW, float pixelH);

  // ----- Statistics (tests, benchmarks) -----
  std::size_t textureCount() const;
  std::size_t bytes() const { return bytes_; }
  /// SVG rasterisations (or read-backs from the disk cache) and PNG loads so far.
  std::uint64_t rasterisations() const { return rasterisations_; }

 private:
  struct Tinted {
    Uint32 rgba = 0;
    TexturePtr texture;
    std::uint64_t lastUsed = 0;
  };
  struct Texture {
    TexturePtr texture;
    std::vector<Tinted> tints;
    int width = 0;  // the raster width asked for (PNG: its own width)
    int w = 0, h = 0;
    std::uint64_t lastUsed = 0;
  };
  struct TintWatch {
    int frames = 0;  // frames running the tint was asked for
    std::uint64_t last = 0;
  };
  struct Entry {
    bool failed = false;
    bool fixedSize = false;     // a PNG: one texture whatever the drawn size
    bool refineFailed = false;  // the file broke after it was first drawn
    std::string file;           // the asset file, e.g. sprites/coin.svg
    std::vector<Texture> sizes;
  };

  /// The entry of a sprite, its file found (and whether it is a PNG) on first use.
  Entry& entryOf(const std::string& name);
  Texture* load(const std::string& name, Entry& e, int width, float aspect);
  void evict();
  /// The picture of a sprite at a raster width, ARGB8888 (safe on any thread).
  SurfacePtr picture(const std::string& name, const std::string& file, bool fixedSize, int width, float aspect);
  /// Makes a picture into the entry's texture for that width.
  Texture* adopt(const std::string& name, Entry& e, int width, SurfacePtr surface);
  TexturePtr upload(SDL_Surface* s, bool opaque) const;
  /// `base` (w x h, opaque) copied with `tint` into a new opaque picture on
  /// the renderer; null where the renderer cannot draw into a texture.
  TexturePtr tintedCopy(SDL_Texture* base, int w, int h, SDL_Color tint) const;
  /// Keeps a tinted picture of `base` (dropping its least recently drawn
  /// one past kTintsKept) and returns it.
  SDL_Texture* keepTint(Texture& base, Uint32 rgba, TexturePtr texture);
  spdlog::logger& log() const;

  SDL_Renderer* renderer_;
  Source sprites_;
  std::shared_ptr<spdlog::logger> log_;
  Limits limits_;
  SvgRasterCache raster_;
  std::unordered_map<std::string, Entry> entries_;
  Uint32 opaqueFormat_ = 0;
  // Sizes asked for in the previous and in this frame: a size asked for two
  // frames running is holding still and worth rasterising exactly.
  std::unordered_set<std::string> askedBefore_, askedNow_;
  std::unordered_map<std::string, TintWatch> tintWatch_;
  std::uint64_t frame_ = 0;
  std::size_t bytes_ = 0;
  std::uint64_t rasterisations_ = 0;
  int budget_ = 0;
  double newPictureSpentMs_ = 0.0;  // this frame's
  bool putOff_ = false;
  /// Whether a new picture may be made now, within this frame's time.
  bool newPictureDue();
  /// Adds the time since `startCounter` to this frame's new pictures.
  void spentOnNewPicture(Uint64 startCounter);
};

}  // namespace zibbly
