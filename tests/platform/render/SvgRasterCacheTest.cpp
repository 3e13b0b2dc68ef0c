// Rasterised SVGs kept on disk between starts: read back the same, made
// afresh when the SVG changes, never written where they should not be.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/render/SvgRasterCache.hpp"
#include "support/ScratchDir.hpp"

namespace zibbly {
namespace {

namespace fs = std::filesystem;

// Runs the raster cache against scratch folders and judges it by its counters, the files it leaves
// and the pixels it returns. The SVG text built here varies only in its colour, so a test can
// change the picture while its name and width stay the same. Writes may happen on another thread,
// so the tests flush the cache, or let it be destroyed, before they count files. The folder choice
// is tested apart, with environment variables set for each case and put back afterwards.
std::string square(const std::string& colour) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 100 50"><rect x="0" y="0" width="100" height="50" rx="10" fill=")" +
         colour + R"("/></svg>)";
}

// A folder that does not exist gives an empty list: with the error code passed in, opening it does
// not throw.
std::vector<fs::path> filesIn(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path());
  return out;
}

/// Allocations made while it lives are not reported as leaks.
struct IgnoreLeaks {
#if defined(__SANITIZE_ADDRESS__)
  // LeakSanitizer counts these calls per thread and wants them paired, so the object has to end on
  // the thread that made it.
  IgnoreLeaks() { __lsan_disable(); }
  ~IgnoreLeaks() { __lsan_enable(); }
#else
  // Needed because the deleted copy constructor below suppresses the implicit default one.
  IgnoreLeaks() = default;
#endif
  // A copy would enable leak checking a second time on destruction, with no matching disable.
  IgnoreLeaks(const IgnoreLeaks&) = delete;
  IgnoreLeaks& operator=(const IgnoreLeaks&) = delete;
};

// Two null surfaces count as different, so a failed rasterise cannot pass as a match. Rows are
// compared by width times 4 bytes, for 32-bit pixels, since the padding up to the pitch may
// differ.
bool samePixels(SDL_Surface* a, SDL_Surface* b) {
  if (!a || !b || a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch, static_cast<Uint8*>(b->pixels) + y * b->pitch,
                    static_cast<std::size_t>(a->w) * 4) != 0)
      return false;
  return true;
}

TEST(SvgRasterCacheTest, ANextStartReadsThePictureBackUntilTheSvgChanges) {
  test::ScratchDir dir;
  const fs::path folder = dir.path() / "cache";
  SurfacePtr first;
  {
    SvgRasterCache cache;
    cache.setFolder(folder);
    first = cache.rasterise("badge", square("#FF8800"), 60);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->w, 60, 1) << "SDL_image may round the width up";
    EXPECT_EQ(first->format->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(cache.rasterised(), 1u);
  }
  // Nothing flushed the cache in the block above, so its file must be on disk by the time it is
  // destroyed.
  ASSERT_EQ(filesIn(folder).size(), 1u);

  SvgRasterCache next;  // as a later start
  next.setFolder(folder);
  SurfacePtr again = next.rasterise("badge", square("#FF8800"), 60);
  EXPECT_EQ(next.readBack(), 1u);
  EXPECT_EQ(next.rasterised(), 0u);
  EXPECT_TRUE(samePixels(first.get(), again.get()));

  // An edited SVG: rasterised anew, and its old picture goes.
  SurfacePtr edited = next.rasterise("badge", square("#0088FF"), 60);
  next.flush();
  EXPECT_EQ(next.rasterised(), 1u);
  EXPECT_FALSE(samePixels(first.get(), edited.get()));
  EXPECT_EQ(filesIn(folder).size(), 1u);

  // A file cut short (a crash mid-write by an older build, a full disk) is no picture.
  const fs::path kept = filesIn(folder).front();
  // Half the file keeps its name and its beginning, so the cache has to notice that the rest is
  // gone.
  fs::resize_file(kept, fs::file_size(kept) / 2);
  SurfacePtr whole = next.rasterise("badge", square("#0088FF"), 60);
  // Up from 1: the damaged file was not read back.
  EXPECT_EQ(next.rasterised(), 2u);
  EXPECT_TRUE(samePixels(edited.get(), whole.get()));
}

TEST(SvgRasterCacheTest, KeepsAFewWidthsAndNothingWithoutAFolderOrForOddNames) {
  test::ScratchDir dir;
  const fs::path folder = dir.path() / "cache";
  SvgRasterCache cache;
  cache.setFolder(folder);
  for (int w = 10; w < 10 + 2 * SvgRasterCache::kWidthsKept; ++w)
    ASSERT_TRUE(cache.rasterise("badge", square("#00FF00"), w));
  cache.writeQueued();  // on the writer thread
  cache.flush();
  EXPECT_EQ(filesIn(folder).size(), static_cast<std::size_t>(SvgRasterCache::kWidthsKept));

  // A name that is a path is drawn but written nowhere: not beside the
  // folder, not in a folder under it.
  fs::create_directories(folder / "sub");
  for (const char* odd : {"../escape", "sub/escape", "sub/../../escape"}) {
    EXPECT_TRUE(cache.rasterise(odd, square("#00FF00"), 20)) << odd << ": drawn, not kept";
    cache.flush();
  }
  std::vector<fs::path> everything;
  for (const auto& e : fs::recursive_directory_iterator(dir.path())) everything.push_back(e.path());
  EXPECT_EQ(everything.size(), 2 + static_cast<std::size_t>(SvgRasterCache::kWidthsKept)) << "the folder, sub, badges";
  EXPECT_TRUE(filesIn(folder / "sub").empty());

  SvgRasterCache none;
  EXPECT_TRUE(none.rasterise("badge", square("#00FF00"), 30));
  {
    // SDL_image 2.6 loses 16 bytes on every SVG it cannot parse; not ours to find.
    [[maybe_unused]] const IgnoreLeaks libraryLeak;
    EXPECT_FALSE(none.rasterise("broken", "not an svg", 30));
  }
  EXPECT_EQ(filesIn(folder).size(), 1 + static_cast<std::size_t>(SvgRasterCache::kWidthsKept)) << "sub, badges";
}

/// Sets an environment variable (or unsets it, for nullopt) for a scope.
class Env {
 public:
  // The old value is copied into a string before the change, as setenv may invalidate what getenv
  // returned. The name is kept as a pointer only, so it must outlive the object.
  Env(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~Env() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SvgRasterCacheTest, TheSessionsFolderLeavesTheUsersCacheToWindowedPlay) {
  struct Case {
    const char* what;
    // No value means the variable is unset, which differs from set but empty: an empty override
    // turns the cache off.
    std::optional<std::string> override_, xdg;
    bool windowed;
    std::string expected;
  };
  const Case cases[] = {
      {"windowed: the XDG cache", std::nullopt, "/xdg", true, "/xdg/zibbly/sprites"},
      {"windowed, no XDG: under HOME", std::nullopt, std::nullopt, true, "/home/player/.cache/zibbly/sprites"},
      {"a relative XDG path is ignored", std::nullopt, "rel", true, "/home/player/.cache/zibbly/sprites"},
      {"headless: none", std::nullopt, "/xdg", false, ""},
      {"the override, headless too", "/tmp/pictures", "/xdg", false, "/tmp/pictures"},
      {"an empty override: none", "", "/xdg", true, ""},
  };
  Env home("HOME", "/home/player");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both variables last until the end of this pass, so the call below sees them and the next
    // case starts from the original environment.
    Env override_("ZIBBLY_CACHE_DIR", c.override_);
    Env xdg("XDG_CACHE_HOME", c.xdg);
    EXPECT_EQ(SvgRasterCache::sessionFolder(c.windowed).string(), c.expected);
  }
}

}  // namespace
}  // namespace zibbly
