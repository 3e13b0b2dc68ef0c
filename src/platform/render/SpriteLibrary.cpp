/*
 * Turns a sprite name into a world size read from its SVG or PNG asset and caches each success;
 * load is tryLoad with failure thrown as AssetError.
 */
#include "platform/render/SpriteLibrary.hpp"

#include <regex>

namespace zibbly {

SpriteLibrary::SpriteLibrary() : assets_(AssetLibrary::standard()) {}

void SpriteLibrary::setAssets(AssetLibrary assets) {
  assets_ = std::move(assets);
  // Cached sizes came from the previous library's files.
  cache_.clear();
}

std::string SpriteLibrary::fileOf(const std::string& name) const {
  std::string svg = "sprites/" + name + ".svg";
  if (assets_.exists(svg)) return svg;
  // Also returned when neither file exists; the read in tryLoad then fails.
  return "sprites/" + name + ".png";
}

std::optional<Sprite> SpriteLibrary::tryLoad(const std::string& name) {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  const std::string file = fileOf(name);
  const auto text = assets_.read(file);
  // Failures are not cached, so the next call looks again.
  if (!text) return std::nullopt;
  // A PNG keeps this 1 x 1 size.
  Sprite s{name, {1.0f, 1.0f}};
  if (file.ends_with(".svg")) {
    static const std::regex viewBox(
        R"re(viewBox\s*=\s*"\s*([-0-9.eE]+)[\s,]+([-0-9.eE]+)[\s,]+([0-9.eE]+)[\s,]+([0-9.eE]+)\s*")re");
    std::smatch m;
    if (!std::regex_search(*text, m, viewBox)) return std::nullopt;
    // View box width and height, 100 units to one: "0 0 256 128" gives 2.56 x 1.28.
    s.size = {std::stof(m[3].str()) / 100.0f, std::stof(m[4].str()) / 100.0f};
  }
  cache_.emplace(name, s);
  return s;
}

Sprite SpriteLibrary::load(const std::string& name) {
  if (auto s = tryLoad(name)) return *s;
  const std::string file = fileOf(name);
  throw AssetError("missing or unreadable sprite '" + name + "' (" +
                   (assets_.found() && name.find('/') == std::string::npos ? assets_.pathOf(file).string() : file) +
                   ")");
}

}  // namespace zibbly
