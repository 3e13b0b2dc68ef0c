#include "platform/assets/AssetLibrary.hpp"

#include <cstdlib>
#include <fstream>

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

namespace zibbly {

namespace {

bool isPlainName(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return false;
  const std::filesystem::path p{std::string(name)};
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

std::filesystem::path binaryDir() {
  std::filesystem::path dir;
  if (char* base = SDL_GetBasePath()) {
    dir = base;
    SDL_free(base);
  }
  return dir;
}

}  // namespace

std::vector<std::filesystem::path> AssetLibrary::searchPath(const char* override,
                                                            const std::filesystem::path& binaryDir) {
  std::vector<std::filesystem::path> dirs;
  if (override && *override) dirs.emplace_back(override);
  if (!binaryDir.empty()) {
    dirs.push_back((binaryDir / ".." / "share" / "zibbly").lexically_normal());
    std::ifstream pointer(binaryDir / kBuildPointer);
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
  static const AssetLibrary library = [] {
    try {
      return locate();
    } catch (const AssetError&) {
      return AssetLibrary();
    }
  }();
  return library;
}

std::filesystem::path AssetLibrary::pathOf(std::string_view name) const {
  if (!isPlainName(name)) throw AssetError("bad asset name '" + std::string(name) + "'");
  return root_ / std::string(name);
}

bool AssetLibrary::exists(std::string_view name) const {
  if (!found() || !isPlainName(name)) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(pathOf(name), ec);
}

RwPtr AssetLibrary::open(std::string_view name) const {
  if (!isPlainName(name)) {
    SDL_SetError("bad asset name '%s'", std::string(name).c_str());
    return nullptr;
  }
  if (!found()) {
    SDL_SetError("no asset folder");
    return nullptr;
  }
  // SDL_RWFromFile opens a folder too, and reads fail later: refuse it here.
  std::error_code ec;
  if (std::filesystem::is_directory(pathOf(name), ec)) {
    SDL_SetError("'%s' is a folder", std::string(name).c_str());
    return nullptr;
  }
  return RwPtr(SDL_RWFromFile(pathOf(name).string().c_str(), "rb"));
}

std::optional<std::string> AssetLibrary::read(std::string_view name) const {
  RwPtr rw = open(name);
  if (!rw) return std::nullopt;
  std::string bytes;
  // One read into a buffer of the file's size (the music is megabytes),
  // then whatever is left if the file grew meanwhile.
  if (const Sint64 size = SDL_RWsize(rw.get()); size > 0) {
    bytes.resize(static_cast<std::size_t>(size));
    bytes.resize(SDL_RWread(rw.get(), bytes.data(), 1, bytes.size()));
  }
  char buf[16384];
  for (;;) {
    const std::size_t n = SDL_RWread(rw.get(), buf, 1, sizeof buf);
    if (n == 0) break;
    bytes.append(buf, n);
  }
  return bytes;
}

void AssetLibrary::require(const std::vector<std::string>& names) const {
  for (const auto& name : names)
    if (!exists(name)) throw AssetError("missing file '" + (found() ? pathOf(name).string() : name) + "'");
}

}  // namespace zibbly
