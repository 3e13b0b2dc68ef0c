/*
 * Turns strings into textures through SDL_ttf and keeps the finished ones in a list ordered by
 * last use, with a hash index pointing into that list. A lookup first reduces the request to the
 * parts that change the picture, then builds a key from them. On a miss the text is split into
 * lines, the lines are composed on one surface, and that surface is uploaded as a texture.
 * Measuring shares the fonts and the line splitting but bypasses the texture list. Open fonts read
 * straight from file bytes held here, so fonts must be closed before those bytes go.
 */
#include "platform/render/TextCache.hpp"

#include <algorithm>

#include <spdlog/spdlog.h>

namespace zibbly {

namespace {

constexpr int kMaxFontSize = 512;
// Sizes in use are few (labels, buttons, titles); a tween of the font size
// would open a font per frame, so past this many the open fonts start over.
constexpr std::size_t kMaxFonts = 32;

// Every field has a fixed length or ends at a non-digit, and the text comes last, so no text can
// pass for another look. Size 32, bold, outline 2, wrap 300 and an align value of 1 give "32b",
// eight raw colour bytes, "2/3001|", then the text.
std::string cacheKey(const std::string& text, const TextCache::Request& r) {
  std::string key;
  key.reserve(text.size() + 40);
  key += std::to_string(r.pixelSize);
  key += r.bold ? 'b' : 'r';
  for (const SDL_Color c : {r.fill, r.outline}) {
    key += static_cast<char>(c.r);
    key += static_cast<char>(c.g);
    key += static_cast<char>(c.b);
    key += static_cast<char>(c.a);
  }
  key += std::to_string(r.outlinePx);
  key += '/';
  key += std::to_string(r.wrapWidth);
  key += static_cast<char>('0' + static_cast<int>(r.align));
  key += '|';
  key += text;
  return key;
}

}  // namespace

// Capacity is at least 1, so the entry get() has just added survives its own trimming. A failed
// SDL_ttf start does not throw: font() then returns null and get() gives empty results.
TextCache::TextCache(SDL_Renderer* renderer, std::shared_ptr<spdlog::logger> log, std::size_t capacity)
    : renderer_(renderer), log_(std::move(log)), capacity_(std::max<std::size_t>(capacity, 1)) {
  // TTF_Init counts its calls; each cache holds one reference.
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_) this->log().error("SDL_ttf failed to start: {}", TTF_GetError());
  fontFiles_ = AssetLibrary::standard();
}

// Fonts are closed here by hand because the members' own destructors would run only after
// TTF_Quit().
TextCache::~TextCache() {
  lru_.clear();
  index_.clear();
  fonts_.clear();
  fontBytes_.clear();
  if (ttfReady_) TTF_Quit();
}

spdlog::logger& TextCache::log() const { return log_ ? *log_ : *spdlog::default_logger(); }

// The key does not name the font library, so textures made with the old fonts must go too.
// Resetting the flag lets a missing font be reported once more for the new library.
void TextCache::setFonts(AssetLibrary assets) {
  fontFiles_ = std::move(assets);
  clear();
  fonts_.clear();
  fontBytes_.clear();
  fontMissingLogged_ = false;
}

// Textures handed out by get() are destroyed here. List and index are emptied together, since the
// index holds iterators into the list.
void TextCache::clear() {
  lru_.clear();
  index_.clear();
}

// The pointer returned belongs to fonts_ and lasts until that map is cleared. Outline width is
// part of the key because it is set on the font object itself. Failures are not remembered, so the
// next call tries the files again.
TTF_Font* TextCache::font(int pixelSize, bool bold, int outlinePx) {
  if (!ttfReady_) return nullptr;
  const auto key = std::make_tuple(pixelSize, bold, outlinePx);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();

  const std::string wanted = bold ? "fonts/DejaVuSans-Bold.ttf" : "fonts/DejaVuSans.ttf";
  const std::string other = bold ? "fonts/DejaVuSans.ttf" : "fonts/DejaVuSans-Bold.ttf";
  for (const std::string& file : {wanted, other}) {
    auto bytes = fontBytes_.find(file);
    if (bytes == fontBytes_.end()) {
      auto content = fontFiles_.read(file);
      if (!content) continue;
      bytes = fontBytes_.emplace(file, std::move(*content)).first;
    }
    // SDL does not copy this memory. Map nodes stay put when the second file is added, so the
    // address holds while the font is open.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->second.data(), static_cast<int>(bytes->second.size()));
    FontPtr f(rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr);
    if (!f) continue;
    // Only the other weight was found: let SDL_ttf embolden the regular one.
    if (file == other && bold) TTF_SetFontStyle(f.get(), TTF_STYLE_BOLD);
    if (outlinePx > 0) TTF_SetFontOutline(f.get(), outlinePx);
    return (fonts_[key] = std::move(f)).get();
  }
  if (!fontMissingLogged_) {
    fontMissingLogged_ = true;
    log().error("no font found ({} in {}): text is not drawn", wanted,
                fontFiles_.found() ? fontFiles_.root().string() : std::string("no asset folder"));
  }
  return nullptr;
}

// Always returns at least one line, and a trailing newline adds an empty one: "a\n" gives "a" and
// "".
std::vector<std::string> TextCache::layout(const std::string& text, TTF_Font* f, int wrapWidth) const {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string paragraph = text.substr(start, end - start);
    int w = 0, h = 0;
    TTF_SizeUTF8(f, paragraph.c_str(), &w, &h);
    if (wrapWidth <= 0 || w <= wrapWidth) {
      lines.push_back(paragraph);
    } else {
      // Greedy wrap at spaces; a word longer than the width gets a line of its own.
      std::string line;
      std::size_t pos = 0;
      while (pos < paragraph.size()) {
        std::size_t next = paragraph.find(' ', pos);
        if (next == std::string::npos) next = paragraph.size();
        const std::string word = paragraph.substr(pos, next - pos);
        const std::string candidate = line.empty() ? word : line + ' ' + word;
        TTF_SizeUTF8(f, candidate.c_str(), &w, &h);
        // With room for seven equally wide characters, "one two three" becomes "one two" and
        // "three"; the space at the break is dropped. The check for an empty line keeps an
        // overlong first word from leaving a blank line before it.
        if (w > wrapWidth && !line.empty()) {
          lines.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        pos = next + 1;
      }
      lines.push_back(line);
    }
    start = end + 1;
  }
  return lines;
}

SurfacePtr TextCache::compose(const std::vector<std::string>& lines, const Request& r, TTF_Font* fill,
                              TTF_Font* outline) {
  const SDL_Color fillColour{r.fill.r, r.fill.g, r.fill.b, 255};
  const int pad = outline ? r.outlinePx : 0;
  std::vector<SurfacePtr> fills, outlines;
  int widest = 0;
  for (const auto& line : lines) {
    // SDL_ttf refuses an empty string; an empty line only takes up height.
    fills.emplace_back(line.empty() ? nullptr : TTF_RenderUTF8_Blended(fill, line.c_str(), fillColour));
    outlines.emplace_back(line.empty() || !outline ? nullptr
                                                   : TTF_RenderUTF8_Blended(outline, line.c_str(), r.outline));
    if (fills.back()) widest = std::max(widest, fills.back()->w);
  }
  // Text made only of newlines has nothing to draw, so get() returns a null texture for it.
  if (widest == 0) return nullptr;
  // A single plain line is SDL_ttf's own surface, untouched.
  if (lines.size() == 1 && !outline) return std::move(fills.front());

  const int skip = TTF_FontLineSkip(fill);
  // Three lines with a skip of 38, a font height of 37 and a 2 px outline take 2 * 38 + 37 + 4 =
  // 117 rows.
  const int height = static_cast<int>(lines.size() - 1) * skip + TTF_FontHeight(fill) + 2 * pad;
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, widest + 2 * pad, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!out) return nullptr;
  SDL_FillRect(out.get(), nullptr, 0);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!fills[i]) continue;
    int x = 0;
    if (r.align == LabelStyle::Align::Center) x = (widest - fills[i]->w) / 2;
    if (r.align == LabelStyle::Align::Right) x = widest - fills[i]->w;
    const int y = static_cast<int>(i) * skip;
    if (outlines[i]) {
      SDL_Rect at{x, y, 0, 0};
      // Neighbouring outlined lines may overlap, so blending keeps a line's transparent margin
      // from erasing the one above.
      SDL_SetSurfaceBlendMode(outlines[i].get(), SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(outlines[i].get(), nullptr, out.get(), &at);
      SDL_Rect inner{x + pad, y + pad, 0, 0};
      SDL_SetSurfaceBlendMode(fills[i].get(), SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(fills[i].get(), nullptr, out.get(), &inner);
    } else {
      // Copied, not blended: blending onto the transparent canvas would darken
      // the glyphs' soft edges. Lines are a line-skip apart and do not overlap.
      SDL_Rect at{x, y, 0, 0};
      SDL_SetSurfaceBlendMode(fills[i].get(), SDL_BLENDMODE_NONE);
      SDL_BlitSurface(fills[i].get(), nullptr, out.get(), &at);
    }
  }
  return out;
}

TextCache::Text TextCache::get(const std::string& text, const Request& request) {
  if (text.empty()) return {};
  // Requests that would draw alike are made equal before the key is built: fills with alpha 128
  // and 255 share one texture.
  Request r = request;
  r.pixelSize = std::clamp(r.pixelSize, 1, kMaxFontSize);
  if (r.outline.a == 0) r.outlinePx = 0;
  r.fill.a = 255;
  // Start over here, not inside font(): the fonts fetched below stay open.
  if (fonts_.size() >= kMaxFonts) fonts_.clear();
  TTF_Font* fill = font(r.pixelSize, r.bold, 0);
  if (!fill) return {};
  // Text that fits needs no wrap width in its key: a box that changes width
  // (a panel sliding in) then keeps hitting the same entry.
  if (r.wrapWidth > 0) {
    // Paragraphs are measured just as layout() does. Text 180 px wide gets the same key for wrap
    // widths 200 and 300, while one paragraph too wide keeps the wrap width.
    bool fits = true;
    std::size_t start = 0;
    while (fits && start <= text.size()) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      int w = 0, h = 0;
      TTF_SizeUTF8(fill, text.substr(start, end - start).c_str(), &w, &h);
      fits = w <= r.wrapWidth;
      start = end + 1;
    }
    if (fits) r.wrapWidth = 0;
  }
  const std::string key = cacheKey(text, r);
  if (auto it = index_.find(key); it != index_.end()) {
    // Splicing moves the node without invalidating its iterator, so the index needs no update.
    lru_.splice(lru_.begin(), lru_, it->second);
    const Cached& c = *it->second;
    return {c.texture.get(), c.w, c.h, c.pad};
  }

  TTF_Font* outline = r.outlinePx > 0 ? font(r.pixelSize, r.bold, r.outlinePx) : nullptr;
  SurfacePtr surface = compose(layout(text, fill, r.wrapWidth), r, fill, outline);
  ++renders_;
  // Failures are counted as renders but not cached, so the next call tries again.
  if (!surface) return {};
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!texture) return {};
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);

  lru_.push_front(Cached{key, std::move(texture), surface->w, surface->h, outline ? r.outlinePx : 0});
  index_[key] = lru_.begin();
  while (lru_.size() > capacity_) {
    // The index entry goes first because its key is read from the node about to be removed.
    index_.erase(lru_.back().key);
    lru_.pop_back();
  }
  const Cached& c = lru_.front();
  return {c.texture.get(), c.w, c.h, c.pad};
}

// Lays the text out on each call, and may close all open fonts first, as get() does.
SDL_Point TextCache::measure(const std::string& text, const Request& request) {
  if (fonts_.size() >= kMaxFonts) fonts_.clear();
  TTF_Font* f = font(std::clamp(request.pixelSize, 1, kMaxFontSize), request.bold, 0);
  if (!f || text.empty()) return {0, 0};
  const auto lines = layout(text, f, request.wrapWidth);
  int widest = 0;
  for (const auto& line : lines) {
    int w = 0, h = 0;
    if (!line.empty()) TTF_SizeUTF8(f, line.c_str(), &w, &h);
    widest = std::max(widest, w);
  }
  const int height = static_cast<int>(lines.size() - 1) * TTF_FontLineSkip(f) + TTF_FontHeight(f);
  return {widest, height};
}

}  // namespace zibbly
