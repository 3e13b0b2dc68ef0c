#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <SDL_rwops.h>

namespace zibbly {

/// Thrown when a file the game needs (a sprite, a sound, the font, the
/// configuration) cannot be found or read; the message names the file.
class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RwCloser {
  void operator()(SDL_RWops* rw) const {
    if (rw) SDL_RWclose(rw);
  }
};
using RwPtr = std::unique_ptr<SDL_RWops, RwCloser>;

/// The one place that knows where the game's files are. Every sprite, sound,
/// font and configuration file is named relative to the asset folder
/// ("sprites/coin.svg") and opened through SDL_RWops, so the same code reads
/// an installed copy, the source tree, or a browser build's packed files.
///
/// The folder is the first of these that holds config/game.cfg:
///   1. $ZIBBLY_ASSETS, when set;
///   2. <binary's folder>/../share/zibbly (an installed game: bin/zibbly);
///   3. the folder named in <binary's folder>/zibbly-assets.txt, which the
///      build writes beside the binaries it makes (a build folder anywhere;
///      never installed, so an installed game has no source path in it);
///   4. <binary's folder>/assets, then one and two levels up (the source tree
///      beside a build folder such as build/debug/; a browser build, whose
///      binary folder is "/", packs its files at /assets).
class AssetLibrary {
 public:
  static constexpr const char* kOverrideVariable = "ZIBBLY_ASSETS";
  /// The file that marks a folder as the game's assets.
  static constexpr const char* kMarker = "config/game.cfg";
  /// Beside a built binary: one line, the source tree's asset folder.
  static constexpr const char* kBuildPointer = "zibbly-assets.txt";

  /// A library with no folder: every file reads as missing.
  AssetLibrary() = default;
  explicit AssetLibrary(std::filesystem::path root) : root_(std::move(root)) {}

  /// The folders tried, in order, for this override (null or empty: none)
  /// and binary folder (SDL_GetBasePath()).
  static std::vector<std::filesystem::path> searchPath(const char* override, const std::filesystem::path& binaryDir);
  /// The first candidate that holds kMarker.
  static std::optional<std::filesystem::path> findRoot(const std::vector<std::filesystem::path>& candidates);
  /// The largest file an asset may be (the music is a few MiB): a file
  /// that never ends, or a huge one put in an asset's place, is refused
  /// before it is read.
  static constexpr std::int64_t kMaxFileBytes = std::int64_t{64} << 20;

  /// The game's assets, found through the search path. Throws AssetError
  /// listing the folders tried when none holds them.
  static AssetLibrary locate();
  /// Like locate, found once per process; a library with no folder (and so
  /// missing files, named in their errors) when there is none.
  static const AssetLibrary& standard();

  const std::filesystem::path& root() const { return root_; }
  bool found() const { return !root_.empty(); }

  /// The file of a relative asset name. Throws AssetError for a name that
  /// is empty, absolute or steps out of the folder ("..").
  std::filesystem::path pathOf(std::string_view name) const;
  bool exists(std::string_view name) const;
  /// True when anything at all is there under the name, a file or not.
  bool present(std::string_view name) const;
  /// Why the asset cannot be opened ("is missing", "is a named pipe, not a
  /// file", "holds 80 MiB, more than ..."), or nothing when it can: only a
  /// regular file of at most kMaxFileBytes is an asset.
  std::optional<std::string> problemWith(std::string_view name) const;
  /// Opens an asset for reading; null when it cannot be (SDL_GetError() says
  /// why, as problemWith does). Never blocks on a named pipe.
  RwPtr open(std::string_view name) const;
  /// The whole content of an asset, or nullopt when it cannot be read (as open).
  std::optional<std::string> read(std::string_view name) const;
  /// Throws AssetError naming the first of these files that cannot be opened, and why.
  void require(const std::vector<std::string>& names) const;
  /// The file's path for a message (the name alone without a folder).
  std::string shown(std::string_view name) const;

 private:
  std::filesystem::path root_;
};

}  // namespace zibbly
