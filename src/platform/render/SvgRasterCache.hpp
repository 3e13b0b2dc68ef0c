#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/SdlHandles.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

/// Rasterises SVG pictures with SDL_image, keeping each result on disk so
/// that the next start reads the pixels back instead of rasterising again
/// (a few milliseconds per picture; a start draws dozens).
///
/// A picture is kept by its name, its width in pixels and a hash of the
/// SVG's bytes (with the rasteriser's version), so an edited SVG is
/// rasterised afresh and its old pictures are removed when the new one is
/// written. Files are written beside their final name and renamed, so a
/// reader never sees half of one; a file that does not read back whole is
/// treated as missing. With no folder set, nothing touches the disk.
/// rasterise() may run on several threads at once (for different names).
class SvgRasterCache {
 public:
  /// How many widths of one picture are kept; older ones go (a resized
  /// window makes new sizes).
  static constexpr int kWidthsKept = 6;

  explicit SvgRasterCache(std::shared_ptr<spdlog::logger> log = nullptr);

  /// The folder pictures are kept in; empty: none (the default).
  void setFolder(std::filesystem::path folder);
  const std::filesystem::path& folder() const { return folder_; }

  /// The SVG `svg` (named `name`, a plain file name) rasterised `width`
  /// pixels wide, its height by its aspect: ARGB8888, or null if SDL_image
  /// cannot read it.
  SurfacePtr rasterise(const std::string& name, std::string_view svg, int width);

  /// The folder a session keeps its pictures in: $ZIBBLY_CACHE_DIR when set
  /// (empty keeps none); otherwise, for a windowed session only, "zibbly/
  /// sprites" in $XDG_CACHE_HOME or ~/.cache. Headless runs and tests leave
  /// the user's own cache alone.
  static std::filesystem::path sessionFolder(bool windowed);

  // ----- Statistics (tests, benchmarks) -----
  std::uint64_t rasterised() const { return rasterised_; }
  std::uint64_t readBack() const { return readBack_; }

 private:
  std::filesystem::path fileOf(const std::string& name, int width, std::uint64_t hash) const;
  SurfacePtr read(const std::filesystem::path& file) const;
  void write(const std::string& name, int width, const std::filesystem::path& file, SDL_Surface* s);

  std::shared_ptr<spdlog::logger> log_;
  std::filesystem::path folder_;
  std::atomic<bool> warned_ = false;
  std::atomic<std::uint64_t> rasterised_ = 0, readBack_ = 0;
};

}  // namespace zibbly
