/*
 * Replaces a file by filling a temporary in the target's own folder, then renaming it over the
 * target once it is written, synced if asked, and closed. The overload taking bytes only supplies
 * a write loop to the callback overload, which owns the descriptor and the temporary's name.
 * isAtomicTemporary checks names against the same layout, so a change to how the name is built
 * must be made in both places.
 */
#include "platform/files/AtomicFile.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zibbly {

namespace {

// mkostemps needs six X's directly before the suffix and overwrites them in place.
constexpr std::size_t kTempLetters = 6;

bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& target, const AtomicWrite& how,
                         const std::function<bool(int fd)>& write, std::string* error) {
  // A bare file name has no parent path, so "." stands in. Sharing the target's folder keeps the
  // rename within one filesystem.
  const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::string temp =
      (dir / (target.filename().string() + "." + std::string(kTempLetters, 'X') + how.tempSuffix)).string();
  // mkostemps opens with O_CREAT | O_EXCL: a name that exists, a symlink
  // included, is never opened; it tries other letters instead.
  const int fd = ::mkostemps(temp.data(), static_cast<int>(how.tempSuffix.size()), O_CLOEXEC);
  if (fd < 0) return fail(error, "cannot create a file in " + dir.string() + ": " + std::strerror(errno));
  auto abandon = [&](const std::string& why) {
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(error, why);
  };
  if (!write(fd)) return abandon("cannot write " + temp + (errno ? std::string(": ") + std::strerror(errno) : ""));
  if (how.sync && ::fsync(fd) != 0) return abandon("cannot sync " + temp + ": " + std::strerror(errno));
  // From here on abandon must not be used, since it would close the descriptor a second time.
  if (::close(fd) != 0) {
    // Saved first because unlink may overwrite errno.
    const int e = errno;
    ::unlink(temp.c_str());
    return fail(error, "cannot close " + temp + ": " + std::strerror(e));
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    return fail(error, "cannot replace " + target.string() + ": " + std::strerror(e));
  }
  if (how.sync) {
    // The rename itself is only durable once the folder is synced.
    if (const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
      ::fsync(d);
      ::close(d);
    }
  }
  return true;
}

bool writeFileAtomically(const std::filesystem::path& target, const AtomicWrite& how, std::string_view bytes,
                         std::string* error) {
  return writeFileAtomically(
      target, how,
      [bytes](int fd) {
        for (std::size_t done = 0; done < bytes.size();) {
          // write may take fewer bytes than asked: if 4 of 10 go out, done becomes 4 and the next
          // call offers the other 6.
          const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) return false;
          done += static_cast<std::size_t>(n);
        }
        return true;
      },
      error);
}

bool isAtomicTemporary(const std::string& name, const std::string& targetName, const std::string& tempSuffix) {
  const std::string prefix = targetName + ".";
  // For target "a.txt" and suffix ".tmp" the length must be 6 + 6 + 4 = 16. Checking it first
  // keeps the offsets below in range.
  if (name.size() != prefix.size() + kTempLetters + tempSuffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - tempSuffix.size(), tempSuffix.size(), tempSuffix) != 0)
    return false;
  for (std::size_t i = prefix.size(); i < prefix.size() + kTempLetters; ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

}  // namespace zibbly
