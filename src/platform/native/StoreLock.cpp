#include "platform/native/StoreLock.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

namespace zibbly {

namespace {

// Far past SQLite's own lock bytes (which start at 1 GiB) and past any size
// a store file reaches; byte ranges beyond the end of a file lock as well.
constexpr off_t kLockByte = off_t{1} << 62;
constexpr off_t kPidBase = kLockByte + 1;
constexpr off_t kPidSpan = off_t{1} << 22;  // the largest pid_max Linux allows

struct flock range(short type, off_t start, off_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  return fl;
}

bool setLock(int fd, short type, off_t start) {
  struct flock fl = range(type, start, 1);
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

/// The pid whose marker another open file holds on `fd`'s file, or 0.
long readHolder(int fd) {
  struct flock fl = range(F_WRLCK, kPidBase, kPidSpan);
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0 || fl.l_type == F_UNLCK) return 0;
  return static_cast<long>(fl.l_start - kPidBase);
}

std::string failure(const char* what, const std::filesystem::path& file) {
  return std::string(what) + " " + file.string() + ": " + std::strerror(errno);
}

}  // namespace

bool StoreLock::tryLock(bool exclusive) {
  const short type = exclusive ? F_WRLCK : F_RDLCK;
  if (!setLock(fd_, type, kLockByte)) return false;
  const off_t pid = ::getpid();
  if (pid < kPidSpan) setLock(fd_, F_RDLCK, kPidBase + pid);
  return true;
}

StoreLock StoreLock::acquire(const std::filesystem::path& store, std::chrono::milliseconds wait, bool create) {
  StoreLock lock;
  // O_NONBLOCK: a named pipe put in the store's place must not hang the open.
  constexpr int kFlags = O_CLOEXEC | O_NONBLOCK;
  bool exclusive = true;
  for (int attempt = 0; lock.fd_ < 0 && attempt < 2; ++attempt) {
    lock.fd_ = ::open(store.c_str(), O_RDWR | kFlags);
    if (lock.fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
      exclusive = false;
      lock.fd_ = ::open(store.c_str(), O_RDONLY | kFlags);
    }
    if (lock.fd_ >= 0 || errno != ENOENT || !create) break;
    // O_EXCL: a symlink (even one to nothing) or a file made meanwhile is
    // never created through or truncated; the next turn opens what is there.
    lock.fd_ = ::open(store.c_str(), O_RDWR | O_CREAT | O_EXCL | kFlags, 0644);
    if (lock.fd_ < 0 && errno != EEXIST) break;
  }
  if (lock.fd_ < 0) {
    struct stat link {};
    if (errno == ENOENT && ::lstat(store.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
      lock.error_ = store.string() + " is a symbolic link to nothing, and the game makes no file through a link";
    else
      lock.error_ = failure("cannot open", store);
    return lock;
  }
  struct stat st {};
  if (::fstat(lock.fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    lock.error_ = store.string() + " is not a regular file";
    return lock;
  }

  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!lock.tryLock(exclusive)) {
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) {
      lock.error_ = failure("cannot lock", store);
      return lock;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      lock.status_ = Status::InUse;
      lock.holder_ = readHolder(lock.fd_);
      ::close(std::exchange(lock.fd_, -1));
      return lock;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  lock.status_ = Status::Held;
  return lock;
}

StoreLock StoreLock::forNewFile(int fd) {
  StoreLock lock;
  lock.fd_ = fd;
  if (lock.tryLock(true))
    lock.status_ = Status::Held;
  else
    lock.error_ = std::string("cannot lock a new file: ") + std::strerror(errno);
  return lock;
}

bool StoreLock::covers(const std::filesystem::path& path) const {
  struct stat mine {
  }, named{};
  return held() && ::fstat(fd_, &mine) == 0 && ::stat(path.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
         mine.st_ino == named.st_ino;
}

StoreLock::StoreLock(StoreLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      status_(std::exchange(other.status_, Status::Unavailable)),
      holder_(other.holder_),
      error_(std::move(other.error_)) {}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    status_ = std::exchange(other.status_, Status::Unavailable);
    holder_ = other.holder_;
    error_ = std::move(other.error_);
  }
  return *this;
}

StoreLock::~StoreLock() {
  // Closing the descriptor releases both locks.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace zibbly
