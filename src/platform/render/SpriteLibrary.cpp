#include "platform/render/SpriteLibrary.hpp"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace zibbly {

SpriteLibrary::SpriteLibrary() {
  if (const char* env = std::getenv("ZIBBLY_ASSETS"))
    dir_ = env;
  else
    dir_ = ZIBBLY_ASSET_DIR;
}

std::filesystem::path SpriteLibrary::pathOf(const std::string& name) const {
  const auto svg = dir_ / "sprites" / (name + ".svg");
  if (std::filesystem::exists(svg)) return svg;
  return dir_ / "sprites" / (name + ".png");
}

std::optional<Sprite> SpriteLibrary::tryLoad(const std::string& name) {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  const auto path = pathOf(name);
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Sprite s{name, {1.0f, 1.0f}};
  if (path.extension() == ".svg") {
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string text = buf.str();
    static const std::regex viewBox(
        R"re(viewBox\s*=\s*"\s*([-0-9.eE]+)[\s,]+([-0-9.eE]+)[\s,]+([0-9.eE]+)[\s,]+([0-9.eE]+)\s*")re");
    std::smatch m;
    if (!std::regex_search(text, m, viewBox)) return std::nullopt;
    s.size = {std::stof(m[3].str()) / 100.0f, std::stof(m[4].str()) / 100.0f};
  }
  cache_.emplace(name, s);
  return s;
}

Sprite SpriteLibrary::load(const std::string& name) {
  if (auto s = tryLoad(name)) return *s;
  throw AssetError("missing or unreadable sprite '" + name + "' (" + pathOf(name).string() + ")");
}

}  // namespace zibbly
