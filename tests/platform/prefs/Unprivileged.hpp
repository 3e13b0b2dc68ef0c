#pragma once
// Permission tests mean the same whoever runs them. As root, file access is
// checked as "nobody" for the life of the guard (setfsuid: this thread and
// the threads it starts; root's file capabilities drop with it). As anyone
// else the files' own modes already apply. The tests give files modes with the
// same bits for owner, group and others, so both read the same.

#include <sys/fsuid.h>
#include <unistd.h>

#include <filesystem>

namespace zibbly::prefs_test {

class Unprivileged {
 public:
  static constexpr unsigned kNobody = 65534;
  Unprivileged() {
    if (::geteuid() != 0) return;
    ::setfsgid(kNobody);
    ::setfsuid(kNobody);
    dropped_ = true;
  }
  ~Unprivileged() {
    if (!dropped_) return;
    ::setfsuid(0);
    ::setfsgid(0);
  }
  Unprivileged(const Unprivileged&) = delete;
  Unprivileged& operator=(const Unprivileged&) = delete;

 private:
  bool dropped_ = false;
};

/// Sets a mode on a path, for the tests above (same bits for everyone).
inline void setMode(const std::filesystem::path& p, std::filesystem::perms mode) {
  std::filesystem::permissions(p, mode, std::filesystem::perm_options::replace);
}

constexpr auto kReadOnlyFile =
    std::filesystem::perms::owner_read | std::filesystem::perms::group_read | std::filesystem::perms::others_read;
constexpr auto kWritableFile = kReadOnlyFile | std::filesystem::perms::owner_write |
                               std::filesystem::perms::group_write | std::filesystem::perms::others_write;
constexpr auto kReadOnlyDir = kReadOnlyFile | std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                              std::filesystem::perms::others_exec;
constexpr auto kWritableDir = std::filesystem::perms::all;

}  // namespace zibbly::prefs_test
