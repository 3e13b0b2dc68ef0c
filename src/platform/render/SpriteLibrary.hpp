#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/render/Sprite.hpp"

namespace zibbly {

/// Thrown when a sprite or sound the scene names cannot be found or read.
class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Finds sprites by resource name under the asset folder and reads their
/// world size. Loading checks the file once; lookups after that are cached.
class SpriteLibrary {
 public:
  SpriteLibrary();
  /// The asset root (default: the build's asset folder, or $ZIBBLY_ASSETS).
  void setAssetDir(std::filesystem::path dir) { dir_ = std::move(dir); }
  const std::filesystem::path& assetDir() const { return dir_; }

  /// The sprite of this resource name; throws AssetError if it is missing or unreadable.
  Sprite load(const std::string& name);
  /// Like load, but nullopt instead of an error.
  std::optional<Sprite> tryLoad(const std::string& name);
  /// The file of a resource name (assets/sprites/NAME.svg or .png).
  std::filesystem::path pathOf(const std::string& name) const;
  /// Every sprite loaded so far.
  const std::map<std::string, Sprite>& loaded() const { return cache_; }

 private:
  std::filesystem::path dir_;
  std::map<std::string, Sprite> cache_;
};

}  // namespace zibbly
