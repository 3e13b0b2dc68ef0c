/*
 * Turns a sprite's resource name into a Sprite with its world size and remembers the result by
 * name. tryLoad picks the file through fileOf, reads it from the asset library and, for an SVG,
 * takes the size from its viewBox; load wraps it and turns a failure into an AssetError with a
 * reason. Only successes enter the cache, so a name that failed is looked up afresh the next time.
 */
#include "platform/assets/SpriteLibrary.hpp"

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace zibbly {

namespace {

// One number of a viewBox: the characters [-0-9.eE] (no sign for a size),
// read as a float; false when there are none or they do not make a number.
bool viewBoxNumber(std::string_view text, std::size_t& at, bool size, float& out) {
  const std::size_t start = at;
  while (at < text.size() && (std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == '.' ||
                              text[at] == 'e' || text[at] == 'E' || (!size && text[at] == '-')))
    ++at;
  if (at == start) return false;
  // The copy gives strtof the terminating zero that a string_view does not promise.
  const std::string token(text.substr(start, at - start));
  char* end = nullptr;
  out = std::strtof(token.c_str(), &end);
  return end != token.c_str();
}

bool isSeparator(char c) { return c == ',' || std::isspace(static_cast<unsigned char>(c)); }

// The width and height of the first well-formed viewBox="x y w h" attribute.
bool readViewBox(std::string_view svg, float& width, float& height) {
  constexpr std::string_view kName = "viewBox";
  for (std::size_t at = svg.find(kName); at != std::string_view::npos; at = svg.find(kName, at + 1)) {
    std::size_t i = at + kName.size();
    auto spaces = [&] {
      while (i < svg.size() && std::isspace(static_cast<unsigned char>(svg[i]))) ++i;
    };
    spaces();
    // The name without =" after it is not the attribute wanted; the search goes on at its next
    // occurrence.
    if (i >= svg.size() || svg[i] != '=') continue;
    ++i;
    spaces();
    if (i >= svg.size() || svg[i] != '"') continue;
    ++i;
    spaces();
    float v[4] = {};
    bool ok = true;
    for (int n = 0; n < 4 && ok; ++n) {
      if (n > 0) {
        // At least one comma or space must part two numbers; a run of several counts as one
        // separator.
        const std::size_t before = i;
        while (i < svg.size() && isSeparator(svg[i])) ++i;
        ok = i > before;
      }
      ok = ok && viewBoxNumber(svg, i, n >= 2, v[n]);
    }
    spaces();
    if (ok && i < svg.size() && svg[i] == '"') {
      // Reached only when four numbers end at the closing quote: viewBox="0 0 200 50" gives 200
      // and 50.
      width = v[2];
      height = v[3];
      return true;
    }
  }
  return false;
}

}  // namespace

SpriteLibrary::SpriteLibrary() : assets_(AssetLibrary::standard()) {}

void SpriteLibrary::setAssets(AssetLibrary assets) {
  assets_ = std::move(assets);
  cache_.clear();
}

std::string SpriteLibrary::fileOf(const std::string& name) const {
  std::string svg = "sprites/" + name + ".svg";
  if (assets_.present(svg)) return svg;
  return "sprites/" + name + ".png";
}

std::optional<Sprite> SpriteLibrary::tryLoad(const std::string& name) {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  // A slash would lead to another folder than sprites/ itself.
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  const std::string file = fileOf(name);
  const auto text = assets_.read(file);
  if (!text) return std::nullopt;
  Sprite s{name, {1.0f, 1.0f}};
  if (file.ends_with(".svg")) {
    float w = 0.0f, h = 0.0f;
    if (!readViewBox(*text, w, h)) return std::nullopt;
    // 200 by 50 units become 2 by 0.5; a PNG keeps 1 by 1.
    s.size = {w / 100.0f, h / 100.0f};
  }
  cache_.emplace(name, s);
  return s;
}

Sprite SpriteLibrary::load(const std::string& name) {
  if (auto s = tryLoad(name)) return *s;
  const std::string file = fileOf(name);
  // tryLoad refuses a name with a slash before it reads any file, so the library is not asked
  // about one here either.
  const auto problem = name.find('/') == std::string::npos ? assets_.problemWith(file) : std::nullopt;
  throw AssetError("sprite '" + name + "' (" + assets_.shown(file) + ") " + problem.value_or("cannot be read"));
}

}  // namespace zibbly
