#pragma once
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/core/Overlay.hpp"
#include "platform/render/SdlHandles.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

/// Rendered text, cached. Each distinct (text, pixel size, weight, colours,
/// outline, wrap width, alignment) is rendered once with SDL_ttf and kept as a
/// texture; the least recently used ones go once more than `capacity` are held,
/// so a score that changes every few frames cannot grow the cache without end.
///
/// The fill colour's alpha is not part of the texture (the caller applies it
/// as alpha modulation), so fading text does not render anew every frame.
class TextCache {
 public:
  struct Text {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    /// Pixels of outline around the glyphs on each side of the texture.
    int pad = 0;
  };
  struct Request {
    int pixelSize = 32;
    bool bold = true;
    SDL_Color fill{255, 255, 255, 255};
    SDL_Color outline{0, 0, 0, 0};
    int outlinePx = 0;
    /// Lines longer than this many pixels wrap at spaces; 0 wraps only at '\n'.
    int wrapWidth = 0;
    LabelStyle::Align align = LabelStyle::Align::Left;
  };

  explicit TextCache(SDL_Renderer* renderer, std::shared_ptr<spdlog::logger> log, std::size_t capacity = 256);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// The library holding fonts/DejaVuSans(-Bold).ttf (default:
  /// AssetLibrary::standard()). Each file is read once and kept in memory.
  void setFonts(AssetLibrary assets);
  void setLogger(std::shared_ptr<spdlog::logger> log) { log_ = std::move(log); }

  /// The texture of `text` in this look. An empty text, or no font, gives a
  /// null texture (a missing font is logged once).
  Text get(const std::string& text, const Request& request);
  /// The size of the glyphs (without outline) `text` would take.
  SDL_Point measure(const std::string& text, const Request& request);

  std::size_t size() const { return lru_.size(); }
  std::size_t capacity() const { return capacity_; }
  /// Texts rendered so far (cache misses).
  std::size_t renders() const { return renders_; }
  void clear();

 private:
  struct FontCloser {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
  };
  using FontPtr = std::unique_ptr<TTF_Font, FontCloser>;
  struct Cached {
    std::string key;
    TexturePtr texture;
    int w = 0, h = 0, pad = 0;
  };

  TTF_Font* font(int pixelSize, bool bold, int outlinePx);
  std::vector<std::string> layout(const std::string& text, TTF_Font* font, int wrapWidth) const;
  SurfacePtr compose(const std::vector<std::string>& lines, const Request& r, TTF_Font* fill, TTF_Font* outline);
  spdlog::logger& log() const;

  SDL_Renderer* renderer_;
  std::shared_ptr<spdlog::logger> log_;
  std::size_t capacity_;
  AssetLibrary fontFiles_;
  // Font files' bytes, by asset name; the open fonts read from them.
  std::map<std::string, std::string> fontBytes_;
  std::map<std::tuple<int, bool, int>, FontPtr> fonts_;
  bool fontMissingLogged_ = false;
  bool ttfReady_ = false;
  std::list<Cached> lru_;  // most recently used first
  std::unordered_map<std::string, std::list<Cached>::iterator> index_;
  std::size_t renders_ = 0;
};

}  // namespace zibbly
