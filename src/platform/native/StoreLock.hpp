#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace zibbly {

/// Says that one process owns a store file: an exclusive `flock` on
/// `<store>.lock` beside it, held for the life of the object. The kernel
/// drops the lock when the process ends, however it ends, so a killed game
/// never leaves a stale one behind. The lock file holds the owner's pid, for
/// the message another process gives when it finds the lock taken.
class StoreLock {
 public:
  enum class Status {
    Held,        ///< this object holds the lock
    InUse,       ///< another process holds it
    Unavailable  ///< the lock file can be neither created nor opened (a read-only folder)
  };

  /// Tries for up to `wait` to take the lock, creating the lock file when it
  /// is missing. Never throws.
  static StoreLock acquire(const std::filesystem::path& store, std::chrono::milliseconds wait);

  /// Holds nothing (Unavailable, with no error).
  StoreLock() = default;

  /// The lock file of a store: `<store>.lock`.
  static std::filesystem::path fileFor(const std::filesystem::path& store);

  StoreLock(StoreLock&& other) noexcept;
  StoreLock& operator=(StoreLock&& other) noexcept;
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  /// Releases the lock (the file stays: removing it would race a process
  /// that has just opened it).
  ~StoreLock();

  Status status() const { return status_; }
  bool held() const { return status_ == Status::Held; }
  /// When InUse: the pid the owner wrote, or 0 when it cannot be read.
  long holder() const { return holder_; }
  /// When Unavailable: why.
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  Status status_ = Status::Unavailable;
  long holder_ = 0;
  std::string error_;
};

}  // namespace zibbly
