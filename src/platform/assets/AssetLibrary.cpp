/*
 * Finds the asset folder, turns relative names into paths inside it and opens them as SDL streams.
 * The candidate folders come from an environment variable and the binary's own location, and the
 * first one holding the marker file wins. Names are checked as text before they are joined to the
 * root, and the files behind them by type and size. The same refusal wording serves both ways of
 * failing: opening and reading leave it in SDL's error, while requiring files throws it.
 */
#include "platform/assets/AssetLibrary.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

namespace zibbly {

namespace {

// Judges the text alone, without touching the disk. An embedded NUL is refused because the path
// would be cut short there once passed on as a C string.
bool isPlainName(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return false;
  const std::filesystem::path p{std::string(name)};
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  // A whole part must equal "..": "a/../b" is refused even though it stays inside the folder,
  // while "a..b" passes.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

// SDL allocates the string, so it is freed with SDL_free. When SDL has no answer the path stays
// empty, and searchPath then leaves out the folders based on it.
std::filesystem::path binaryDir() {
  std::filesystem::path dir;
  if (char* base = SDL_GetBasePath()) {
    dir = base;
    SDL_free(base);
  }
  return dir;
}

}  // namespace

// Only lists folders, without checking that they exist; the order is the priority that findRoot
// follows.
std::vector<std::filesystem::path> AssetLibrary::searchPath(const char* override,
                                                            const std::filesystem::path& binaryDir) {
  std::vector<std::filesystem::path> dirs;
  if (override && *override) dirs.emplace_back(override);
  if (!binaryDir.empty()) {
    // The normalising is textual: /opt/game/bin becomes /opt/game/share/zibbly.
    dirs.push_back((binaryDir / ".." / "share" / "zibbly").lexically_normal());
    std::ifstream pointer(binaryDir / kBuildPointer);
    // If the pointer file is absent, getline fails and no folder is added.
    if (std::string named; std::getline(pointer, named) && !named.empty()) dirs.emplace_back(named);
    dirs.push_back((binaryDir / "assets").lexically_normal());
    dirs.push_back((binaryDir / ".." / "assets").lexically_normal());
    dirs.push_back((binaryDir / ".." / ".." / "assets").lexically_normal());
  }
  return dirs;
}

std::optional<std::filesystem::path> AssetLibrary::findRoot(const std::vector<std::filesystem::path>& candidates) {
  for (const auto& dir : candidates) {
    std::error_code ec;
    // With the error_code overload a folder that cannot be examined counts as not matching, and
    // the search goes on instead of throwing.
    if (std::filesystem::is_regular_file(dir / kMarker, ec)) return dir;
  }
  return std::nullopt;
}

AssetLibrary AssetLibrary::locate() {
  const auto candidates = searchPath(std::getenv(kOverrideVariable), binaryDir());
  if (auto root = findRoot(candidates)) return AssetLibrary(*root);
  std::string tried;
  for (const auto& dir : candidates) tried += (tried.empty() ? "" : ", ") + dir.string();
  throw AssetError("the game's files are missing (no " + std::string(kMarker) + " in " +
                   (tried.empty() ? std::string("any folder") : tried) + "; set " + kOverrideVariable +
                   " to the asset folder)");
}

const AssetLibrary& AssetLibrary::standard() {
  // Initialised on the first call, and a failure is kept as well: changing the override variable
  // later has no effect on this library.
  static const AssetLibrary library = [] {
    try {
      return locate();
    } catch (const AssetError&) {
      return AssetLibrary();
    }
  }();
  return library;
}

// With an empty root the result would be the bare name, relative to the working directory, so the
// other methods check found() before they use this.
std::filesystem::path AssetLibrary::pathOf(std::string_view name) const {
  if (!isPlainName(name)) throw AssetError("bad asset name '" + std::string(name) + "'");
  return root_ / std::string(name);
}

bool AssetLibrary::exists(std::string_view name) const {
  if (!found() || !isPlainName(name)) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(pathOf(name), ec);
}

bool AssetLibrary::present(std::string_view name) const {
  if (!found() || !isPlainName(name)) return false;
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as present although exists()
  // says false.
  return std::filesystem::exists(std::filesystem::symlink_status(pathOf(name), ec));
}

// Checks the name before calling pathOf, which would throw, because this builds messages about bad
// names too.
std::string AssetLibrary::shown(std::string_view name) const {
  return found() && isPlainName(name) ? pathOf(name).string() : std::string(name);
}

namespace {

/// Why a file that fstat or stat describes is no asset, or nothing.
std::optional<std::string> problemOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
  if (S_ISFIFO(st.st_mode)) return "is a named pipe, not a file";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device, not a file";
  if (S_ISSOCK(st.st_mode)) return "is a socket, not a file";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  // The size is rounded up to whole MiB, so a file one byte over the limit is reported as 65 MiB
  // and not as a puzzling 64.
  if (st.st_size > AssetLibrary::kMaxFileBytes)
    return "holds " + std::to_string((st.st_size + (1 << 20) - 1) >> 20) + " MiB, more than the " +
           std::to_string(AssetLibrary::kMaxFileBytes >> 20) + " MiB a game file may";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> AssetLibrary::problemWith(std::string_view name) const {
  // This comes before pathOf, so a bad name yields a message here and not an exception.
  if (!isPlainName(name)) return "is no file name the game uses";
  if (!found()) return "is missing: there is no asset folder";
  struct stat st {};
  if (::stat(pathOf(name).c_str(), &st) != 0)
    return errno == ENOENT ? std::string("is missing") : std::string("cannot be read: ") + std::strerror(errno);
  return problemOf(st);
}

RwPtr AssetLibrary::open(std::string_view name) const {
  auto refuse = [&](const std::string& why) {
    SDL_SetError("%s %s", shown(name).c_str(), why.c_str());
    return RwPtr();
  };
  // Looking before opening keeps devices and pipes from being opened at all in the ordinary case.
  if (auto problem = problemWith(name)) return refuse(*problem);
  // O_NONBLOCK: a pipe swapped in since the look above fails fstat's check
  // below instead of hanging the open. It makes no difference to a file.
  const int fd = ::open(pathOf(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return refuse(std::string("cannot be opened: ") + std::strerror(errno));
  // fstat examines the descriptor itself, so the file that is judged is the one that will be read,
  // even if the name now leads elsewhere.
  struct stat st {};
  std::optional<std::string> problem =
      ::fstat(fd, &st) != 0 ? std::optional<std::string>(std::strerror(errno)) : problemOf(st);
  // Until fdopen succeeds the descriptor must be closed by hand; from then on the stream owns it.
  std::FILE* stream = problem ? nullptr : ::fdopen(fd, "rb");
  if (!stream) {
    ::close(fd);
    return refuse(problem ? *problem : std::string("cannot be opened"));
  }
  // SDL_TRUE passes the stream to the SDL_RWops, so closing the RwPtr closes the file too.
  return RwPtr(SDL_RWFromFP(stream, SDL_TRUE));
}

std::optional<std::string> AssetLibrary::read(std::string_view name) const {
  RwPtr rw = open(name);
  if (!rw) return std::nullopt;
  std::string bytes;
  // One read into a buffer of the file's size (the music is megabytes),
  // then whatever is left if the file grew meanwhile, up to the limit.
  if (const Sint64 size = SDL_RWsize(rw.get()); size > 0) {
    bytes.resize(static_cast<std::size_t>(size));
    // Shrinks the buffer to the bytes actually read, so a short read leaves no padding of zeros.
    bytes.resize(SDL_RWread(rw.get(), bytes.data(), 1, bytes.size()));
  }
  char buf[16384];
  for (;;) {
    const std::size_t n = SDL_RWread(rw.get(), buf, 1, sizeof buf);
    if (n == 0) break;
    bytes.append(buf, n);
    // Tested after each chunk, so the buffer passes the limit by at most 16 KiB before the read is
    // given up.
    if (static_cast<std::int64_t>(bytes.size()) > kMaxFileBytes) {
      SDL_SetError("%s grew past the %d MiB a game file may hold while it was read", shown(name).c_str(),
                   static_cast<int>(kMaxFileBytes >> 20));
      return std::nullopt;
    }
  }
  return bytes;
}

// Looks at each file without opening it and stops at the first problem; an empty list passes.
void AssetLibrary::require(const std::vector<std::string>& names) const {
  for (const auto& name : names)
    if (auto problem = problemWith(name)) throw AssetError(shown(name) + " " + *problem);
}

}  // namespace zibbly
