#include "platform/native/SqliteRepair.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <system_error>

#include "platform/native/SqliteStatements.hpp"
#include "platform/native/StoreLock.hpp"

namespace zibbly::sqlitestore {

namespace fs = std::filesystem;

namespace {

void syncDirectory(const fs::path& dir) {
  if (const int d = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
    ::fsync(d);
    ::close(d);
  }
}

/// A fresh store file is built under this prefix before it takes the store's
/// name; one left by a kill is removed at the next open.
std::string freshPrefix(const fs::path& file) { return file.filename().string() + ".fresh-"; }

/// Moves the -wal and -shm of `file` to go with `aside`. A -wal must never
/// stay behind: SQLite would replay its frames into the fresh database that
/// takes the old one's name.
void moveSideFiles(const fs::path& file, const fs::path& aside) {
  std::error_code ec;
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path side = withSuffix(file, suffix);
    if (!fs::exists(side, ec)) continue;
    fs::rename(side, withSuffix(aside, suffix), ec);
    if (ec && !fs::remove(side, ec)) {
      throw std::runtime_error("cannot move " + side.string() + " aside: " + ec.message());
    }
  }
}

}  // namespace

fs::path withSuffix(const fs::path& file, const std::string& suffix) {
  fs::path p = file;
  p += suffix;
  return p;
}

fs::path asideName(const fs::path& file, const char* tag) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const fs::path base = withSuffix(file, std::string(".") + tag + "-" + stamp);
  fs::path candidate = base;
  std::error_code ec;
  for (int n = 2; fs::exists(candidate, ec) || fs::exists(withSuffix(candidate, "-wal"), ec); ++n) {
    candidate = withSuffix(base, "-" + std::to_string(n));
  }
  return candidate;
}

void removeStaleFresh(const fs::path& file) {
  std::error_code ec;
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const std::string prefix = freshPrefix(file);
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (it->path().filename().string().rfind(prefix, 0) == 0) fs::remove(it->path(), ec);
  }
}

void replaceWithFresh(const fs::path& file, const std::vector<PrefEntry>& entries, const fs::path& aside,
                      StoreLock& lock) {
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::string temp = (dir / (freshPrefix(file) + "XXXXXX")).string();
  // mkostemp creates exclusively: never through a link planted under the name.
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot create a file in " + dir.string() + ": " + std::strerror(errno));
  // Locked before it has the store's name, so no other game can open it
  // there first; an empty file is an empty database to SQLite.
  StoreLock fresh = StoreLock::forNewFile(fd);
  auto abandon = [&](sqlite3* db, const std::string& why) {
    sqlite3_close(db);
    ::unlink(temp.c_str());
    throw std::runtime_error("cannot build a fresh store in " + temp + ": " + why);
  };

  sqlite3* db = nullptr;
  if (sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) abandon(db, sqlite3_errmsg(db));
  // A rollback journal while it is built: one self-contained file to rename.
  for (const char* sql : {"PRAGMA synchronous=FULL", kSchema, "BEGIN"}) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) abandon(db, sqlite3_errmsg(db));
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, kUpsert, -1, &stmt, nullptr) != SQLITE_OK) abandon(db, sqlite3_errmsg(db));
  for (const PrefEntry& e : entries) {
    bindUpsert(stmt, e);
    if (stepOnce(stmt) != SQLITE_DONE) {
      const std::string msg = sqlite3_errmsg(db);
      sqlite3_finalize(stmt);
      abandon(db, msg);
    }
  }
  sqlite3_finalize(stmt);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) abandon(db, sqlite3_errmsg(db));
  if (sqlite3_close(db) != SQLITE_OK) abandon(nullptr, "cannot close it");

  // A second name for the old file first; if links are not to be had here,
  // the old file moves aside and the fresh one follows at once.
  if (::link(file.c_str(), aside.c_str()) != 0 && ::rename(file.c_str(), aside.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    throw std::runtime_error("cannot keep " + file.string() + " aside: " + std::strerror(e));
  }
  moveSideFiles(file, aside);
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    throw std::runtime_error("cannot put the fresh store in place of " + file.string() + ": " + std::strerror(e));
  }
  syncDirectory(dir);
  lock = std::move(fresh);  // the old one's lock goes with it
}

}  // namespace zibbly::sqlitestore
