#include "platform/render/SvgRasterCache.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

#include <SDL_image.h>
#include <spdlog/spdlog.h>

#include "platform/files/AtomicFile.hpp"

namespace zibbly {

namespace {

constexpr char kMagic[4] = {'Z', 'B', 'R', 'C'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeader = 4 + 4 * 4;  // magic, version, format, width, height
constexpr const char* kSuffix = ".px";

// Passing an earlier result as h continues that hash, which is how keyOf joins two texts.
std::uint64_t fnv1a(std::string_view bytes, std::uint64_t h = 1469598103934665603ULL) {
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  return h;
}

// The rasteriser's version is part of the key: a newer SDL_image may draw
// the same SVG differently.
std::uint64_t keyOf(std::string_view svg) {
  // This is the version of the library loaded at run time, not of the headers built against.
  const SDL_version* v = IMG_Linked_Version();
  const std::string rasteriser = "zbrc" + std::to_string(kVersion) + " SDL_image " + std::to_string(v->major) + "." +
                                 std::to_string(v->minor) + "." + std::to_string(v->patch);
  return fnv1a(svg, fnv1a(rasteriser));
}

// Names that are plain file names: anything else is rasterised but not kept.
bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

void putU32(std::string& out, std::uint32_t v) {
  // Lowest byte first on every machine: 0x01020304 is written as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t getU32(const char* p) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return v;
}

// A file of ours: NAME.WIDTH.HASH.px; the width and hash as text.
bool parseFile(const std::string& file, const std::string& name, int& width, std::string& hash) {
  // For the name "hero", "hero.128.0123456789abcdef.px" gives width 128. The strict checks also
  // keep sprites apart whose names share a start: "a" does not claim "a.b.64.0123456789abcdef.px",
  // because "b" is no width.
  if (file.size() <= name.size() + 1 || file.compare(0, name.size(), name) != 0 || file[name.size()] != '.' ||
      !file.ends_with(kSuffix))
    return false;
  const std::string rest = file.substr(name.size() + 1, file.size() - name.size() - 1 - std::strlen(kSuffix));
  const std::size_t dot = rest.find('.');
  if (dot == std::string::npos || dot == 0) return false;
  char* end = nullptr;
  const long w = std::strtol(rest.c_str(), &end, 10);
  if (end != rest.c_str() + dot || w <= 0) return false;
  width = static_cast<int>(w);
  hash = rest.substr(dot + 1);
  return hash.size() == 16 && hash.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

SvgRasterCache::SvgRasterCache(std::shared_ptr<spdlog::logger> log) : log_(std::move(log)) {}

void SvgRasterCache::setFolder(std::filesystem::path folder) {
  flush();  // into the folder they were made for
  folder_ = std::move(folder);
  warned_ = false;
}

std::filesystem::path SvgRasterCache::sessionFolder(bool windowed) {
#ifdef __EMSCRIPTEN__
  // The browser build's files live in memory: a cache there only costs.
  (void)windowed;
  return {};
#else
  // The variable wins even without a window. Set but empty, it gives an empty folder, which turns
  // keeping off.
  if (const char* dir = std::getenv("ZIBBLY_CACHE_DIR")) return dir;
  if (!windowed) return {};
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // XDG's base-directory rules ignore a relative path here.
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "zibbly" / "sprites";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".cache" / "zibbly" / "sprites";
  return {};
#endif
}

std::filesystem::path SvgRasterCache::fileOf(const std::string& name, int width, std::uint64_t hash) const {
  char hex[17];
  // Padded to 16 digits, the length parseFile insists on.
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return folder_ / (name + "." + std::to_string(width) + "." + hex + kSuffix);
}

SurfacePtr SvgRasterCache::rasterise(const std::string& name, std::string_view svg, int width) {
  if (width <= 0 || svg.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  const bool keep = !folder_.empty() && plainName(name);
  std::filesystem::path file;
  if (keep) {
    file = fileOf(name, width, keyOf(svg));
    // Any failure to read, from a missing file to a bad header, falls through to drawing afresh.
    if (SurfacePtr s = read(file)) {
      ++readBack_;
      std::error_code ec;
      // store deletes the widths with the oldest write times, so reading one has to renew its
      // time.
      std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), ec);  // recently used
      return s;
    }
  }
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  // A height of 0 lets SDL_image derive it from the SVG's proportions. The call leaves the stream
  // open, hence the close below.
  SurfacePtr s(rw ? IMG_LoadSizedSVG_RW(rw, width, 0) : nullptr);
  if (rw) SDL_RWclose(rw);
  ++rasterised_;
  // Kept in the format the renderer blends fastest (SDL_image gives ABGR8888).
  if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888)
    s.reset(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  // encode copies the pixels directly, four bytes each and without locking the surface.
  if (s && keep && s->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(s)) {
    // Written later (writeQueued): the file is not needed before the next start.
    Write w{name, width, std::move(file), encode(s.get())};
    const std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(w));
  }
  return s;
}

SurfacePtr SvgRasterCache::read(const std::filesystem::path& file) const {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  char head[kHeader];
  if (!in.read(head, kHeader) || std::memcmp(head, kMagic, 4) != 0 || getU32(head + 4) != kVersion) return nullptr;
  // The size is checked before allocating, so a damaged header cannot ask for a huge surface.
  const std::uint32_t format = getU32(head + 8), w = getU32(head + 12), h = getU32(head + 16);
  // SDL_image may make the picture a pixel wider than asked (it rounds up).
  if (w == 0 || w > 16384 || h == 0 || h > 16384 || SDL_BITSPERPIXEL(format) != 32) return nullptr;
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h), 32, format));
  if (!s) return nullptr;
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < s->h; ++y)
    if (!in.read(static_cast<char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                 static_cast<std::streamsize>(row)))
      return nullptr;
  if (in.peek() != std::char_traits<char>::eof()) return nullptr;  // longer than its header says
  return s;
}

std::string SvgRasterCache::encode(SDL_Surface* s) {
  std::string bytes(kMagic, 4);
  putU32(bytes, kVersion);
  putU32(bytes, s->format->format);
  putU32(bytes, static_cast<std::uint32_t>(s->w));
  putU32(bytes, static_cast<std::uint32_t>(s->h));
  const std::size_t row = static_cast<std::size_t>(s->w) * 4;
  bytes.reserve(kHeader + row * static_cast<std::size_t>(s->h));
  // Row by row, leaving out any padding the pitch adds. A 64 by 64 picture gives 20 + 16384 bytes,
  // and read expects exactly that length.
  for (int y = 0; y < s->h; ++y)
    bytes.append(static_cast<const char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch, row);
  return bytes;
}

SvgRasterCache::~SvgRasterCache() { flush(); }

// Lets the thread empty the queue, then joins it. The flag is set under the lock so that the
// thread cannot miss it between its check and its sleep, and the lock is released before the join
// because the thread needs it to finish. Clearing the flag afterwards lets writeQueued start a new
// thread.
void SvgRasterCache::stopWriter() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (writer_.joinable()) writer_.join();
  const std::lock_guard<std::mutex> lock(mutex_);
  stopping_ = false;
}

void SvgRasterCache::writeQueued() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (queue_.empty()) return;
  // The thread stays joinable until stopWriter joins it, so there is at most one.
  if (writer_.joinable()) {
    wake_.notify_all();
    return;
  }
  try {
    writer_ = std::thread([this] {
      std::unique_lock<std::mutex> held(mutex_);
      for (;;) {
        wake_.wait(held, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, with nothing left
        Write w = std::move(queue_.front());
        queue_.pop_front();
        // Files are written without the lock, so rasterise can go on queueing meanwhile.
        held.unlock();
        store(w);
        held.lock();
      }
    });
  } catch (const std::system_error&) {
    // flush takes the same mutex, which is not recursive, so holding it here would deadlock.
    lock.unlock();
    flush();  // no thread to be had: write them here
  }
}

void SvgRasterCache::flush() {
  stopWriter();  // it writes what it holds first
  // Finds work when no writer thread was ever started; otherwise the thread has already emptied
  // the queue.
  for (;;) {
    Write w;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (queue_.empty()) return;
      w = std::move(queue_.front());
      queue_.pop_front();
    }
    store(w);
  }
}

void SvgRasterCache::store(const Write& w) {
  const std::string& name = w.name;
  const int width = w.width;
  const std::filesystem::path& file = w.file;
  const std::string& bytes = w.bytes;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  // A temporary of its own, never one planted under a name it could guess;
  // a cache needs no sync.
  if (!writeFileAtomically(file, AtomicWrite{".part", false}, bytes)) {
    if (!warned_ && log_)
      log_->info("sprite cache: cannot write in {}; pictures are rasterised each start", folder_.string());
    warned_ = true;
    return;
  }

  // Older pictures of this name: another hash at this width is stale, and
  // only the most recently used widths are kept.
  const std::string kept = file.filename().string();
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> others;
  try {
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
      const std::string f = entry.path().filename().string();
      int fileWidth = 0;
      std::string hash;
      if (f == kept || !parseFile(f, name, fileWidth, hash)) continue;
      if (fileWidth == width)
        std::filesystem::remove(entry.path(), ec);
      else
        others.emplace_back(entry.last_write_time(ec), entry.path());
    }
  } catch (const std::filesystem::filesystem_error&) {
    return;  // the folder changed under us: tidy up another time
  }
  if (others.size() + 1 > static_cast<std::size_t>(kWidthsKept)) {
    std::sort(others.begin(), others.end());
    for (std::size_t i = 0; i + kWidthsKept - 1 < others.size(); ++i) std::filesystem::remove(others[i].second, ec);
  }
}

}  // namespace zibbly
