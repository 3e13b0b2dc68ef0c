#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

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
/// New pictures are written after the frame that made them: writeQueued()
/// hands them to a writer thread, and the last are written when the cache
/// goes.
class SvgRasterCache {
 public:
  /// How many widths of one picture are kept; older ones go (a resized
  /// window makes new sizes).
  static constexpr int kWidthsKept = 6;

  explicit SvgRasterCache(std::shared_ptr<spdlog::logger> log = nullptr);
  ~SvgRasterCache();
  SvgRasterCache(const SvgRasterCache&) = delete;
  SvgRasterCache& operator=(const SvgRasterCache&) = delete;

  /// The folder pictures are kept in; empty: none (the default). Pictures
  /// still to be written go to the folder they were made for first.
  void setFolder(std::filesystem::path folder);
  const std::filesystem::path& folder() const { return folder_; }

  /// The SVG `svg` (named `name`, a plain file name) rasterised `width`
  /// pixels wide, its height by its aspect: ARGB8888, or null if SDL_image
  /// cannot read it.
  SurfacePtr rasterise(const std::string& name, std::string_view svg, int width);
  /// Starts writing the pictures made so far, on a thread of its own.
  void writeQueued();
  /// Writes the pictures made so far, here and now.
  void flush();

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
  struct Write {
    std::string name;
    int width = 0;
    std::filesystem::path file;
    std::string bytes;
  };
  SurfacePtr read(const std::filesystem::path& file) const;
  static std::string encode(SDL_Surface* s);
  void store(const Write& w);
  void stopWriter();

  std::shared_ptr<spdlog::logger> log_;
  std::filesystem::path folder_;
  std::atomic<bool> warned_ = false;
  std::atomic<std::uint64_t> rasterised_ = 0, readBack_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Write> queue_;
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace zibbly
