#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace zibbly {

/// How writeFileAtomically names its temporary and how far it goes to keep it.
struct AtomicWrite {
  /// Added after `<target name>.XXXXXX` (six random letters and digits).
  std::string tempSuffix;
  /// Sync the bytes and the rename to the disk (a save), or not (a cache, a
  /// screenshot: losing the newest copy to a power cut costs nothing).
  bool sync = true;
};

/// Writes a file whole or not at all: the bytes go to a temporary beside
/// `target`, created exclusively under a name of its own (never through a
/// symlink planted there, never over a file that is there), then renamed
/// over the target, which rename replaces rather than follows. A reader
/// never sees half a file, and a failed write leaves the target as it was
/// and no temporary behind. `write` fills the open descriptor; false (or a
/// failed step) is a failure, said in `error` when it is not null.
bool writeFileAtomically(const std::filesystem::path& target, const AtomicWrite& how,
                         const std::function<bool(int fd)>& write, std::string* error = nullptr);

/// The same with the bytes given.
bool writeFileAtomically(const std::filesystem::path& target, const AtomicWrite& how, std::string_view bytes,
                         std::string* error = nullptr);

/// True when `name` is one of writeFileAtomically's temporaries of a target
/// named `targetName` with this suffix (to clear away what a kill left).
bool isAtomicTemporary(const std::string& name, const std::string& targetName, const std::string& tempSuffix);

}  // namespace zibbly
