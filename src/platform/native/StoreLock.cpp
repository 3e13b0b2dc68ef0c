#include "platform/native/StoreLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <thread>
#include <utility>

namespace zibbly {

namespace {

/// The pid written in the lock file, or 0.
long readHolder(int fd) {
  char buf[32] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return 0;
  long pid = 0;
  const auto [end, ec] = std::from_chars(buf, buf + n, pid);
  return ec == std::errc{} && pid > 0 ? pid : 0;
}

}  // namespace

std::filesystem::path StoreLock::fileFor(const std::filesystem::path& store) {
  std::filesystem::path p = store;
  p += ".lock";
  return p;
}

StoreLock StoreLock::acquire(const std::filesystem::path& store, std::chrono::milliseconds wait) {
  StoreLock lock;
  const std::filesystem::path file = fileFor(store);
  bool writable = true;
  lock.fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock.fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    // A lock file someone else made, in a folder we cannot write: a
    // read-only descriptor locks just as well.
    writable = false;
    lock.fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (lock.fd_ < 0) {
    lock.error_ = "cannot open " + file.string() + ": " + std::strerror(errno);
    return lock;
  }

  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(lock.fd_, LOCK_EX | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      lock.error_ = "cannot lock " + file.string() + ": " + std::strerror(errno);
      ::close(lock.fd_);
      lock.fd_ = -1;
      return lock;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      lock.status_ = Status::InUse;
      lock.holder_ = readHolder(lock.fd_);
      ::close(lock.fd_);
      lock.fd_ = -1;
      return lock;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  lock.status_ = Status::Held;
  if (writable) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(lock.fd_, 0) == 0) {
      [[maybe_unused]] const ssize_t n = ::pwrite(lock.fd_, pid.data(), pid.size(), 0);
    }
  }
  return lock;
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
  // Closing the last descriptor releases the flock.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace zibbly
