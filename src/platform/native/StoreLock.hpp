#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace zibbly {

/// Says that one process owns a store file, whatever name reaches it: an
/// open-file-description lock (fcntl F_OFD_SETLK) on one byte of the store
/// file itself, far past the bytes SQLite locks. A symlink, a hard link in
/// another folder or another spelling of the path all lead to the same file,
/// so to the same lock; a lock file beside the name would not. The kernel
/// drops the lock when the process ends, however it ends, so a killed game
/// never leaves a stale one behind, and no file is written for it.
///
/// Beside it the holder takes a shared lock on the byte at kPidBase + its
/// pid: another process finds the holder's pid there, for its message.
///
/// The lock goes with the file (its inode), not its name: a fresh store
/// built to replace the file takes a lock of its own before it is renamed
/// into place (forNewFile).
///
/// @warning The descriptor must be the last one of this file this process
/// closes: closing any descriptor of a file drops the process's POSIX locks
/// on it, SQLite's own included. Close the database before the lock.
class StoreLock {
 public:
  enum class Status {
    Held,        ///< this object holds the lock
    InUse,       ///< another process holds it
    Unavailable  ///< the file can be neither opened nor locked
  };

  /// Opens the store file, creating it empty when it is missing and `create`
  /// (exclusively: never through a symlink, never over a file that appears
  /// meanwhile), and tries for up to `wait` to take its lock. A file this
  /// process may only read gets a shared lock, which keeps writers out.
  /// Never throws.
  static StoreLock acquire(const std::filesystem::path& store, std::chrono::milliseconds wait, bool create);

  /// Takes over `fd`, a file this process has just created (a fresh store
  /// under a temporary name), and locks it.
  static StoreLock forNewFile(int fd);

  /// Holds nothing (Unavailable, with no error).
  StoreLock() = default;

  StoreLock(StoreLock&& other) noexcept;
  StoreLock& operator=(StoreLock&& other) noexcept;
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  /// Releases the lock by closing the descriptor.
  ~StoreLock();

  Status status() const { return status_; }
  bool held() const { return status_ == Status::Held; }
  /// When InUse: the holder's pid, or 0 when it cannot be told.
  long holder() const { return holder_; }
  /// When Unavailable: why.
  const std::string& error() const { return error_; }
  /// True when the lock is held on the file that `path` names now.
  bool covers(const std::filesystem::path& path) const;

 private:
  /// Tries once; false when another process holds it.
  bool tryLock(bool exclusive);

  int fd_ = -1;
  Status status_ = Status::Unavailable;
  long holder_ = 0;
  std::string error_;
};

}  // namespace zibbly
