#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/assets/Sprite.hpp"

namespace zibbly {

/// Finds sprites by resource name in the asset library and reads their
/// world size. Loading checks the file once; lookups after that are cached.
class SpriteLibrary {
 public:
  /// Reads from AssetLibrary::standard() until told otherwise.
  SpriteLibrary();
  /// The library the game's files come from; changing it forgets what was loaded.
  void setAssets(AssetLibrary assets);
  /// Shorthand for setAssets(AssetLibrary(dir)) (tests).
  void setAssetDir(std::filesystem::path dir) { setAssets(AssetLibrary(std::move(dir))); }
  const AssetLibrary& assets() const { return assets_; }
  const std::filesystem::path& assetDir() const { return assets_.root(); }

  /// The sprite of this resource name; throws AssetError if it is missing or unreadable.
  Sprite load(const std::string& name);
  /// Like load, but nullopt instead of an error.
  std::optional<Sprite> tryLoad(const std::string& name);
  /// The asset file of a resource name: sprites/NAME.svg, or sprites/NAME.png
  /// when there is no SVG.
  std::string fileOf(const std::string& name) const;
  /// Every sprite loaded so far.
  const std::map<std::string, Sprite>& loaded() const { return cache_; }

 private:
  AssetLibrary assets_;
  std::map<std::string, Sprite> cache_;
};

}  // namespace zibbly
