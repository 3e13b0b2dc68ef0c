#pragma once
// Setting a damaged or unusable store file aside and putting a fresh one in
// its place, so that a kill at any moment leaves one whole store under the
// store's name and the old one kept for inspection.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/PrefStore.hpp"

namespace zibbly {
class StoreLock;
}

namespace zibbly::sqlitestore {

/// The path with `suffix` added to its last part ("-wal", ".lock").
std::filesystem::path withSuffix(const std::filesystem::path& file, const std::string& suffix);

/// `<name>.<tag>-YYYYMMDD-HHMMSS`, with `-2`, `-3`, ... when a file of that
/// name is already there (two bad opens within one second).
std::filesystem::path asideName(const std::filesystem::path& file, const char* tag);

/// Removes the half-built fresh stores a kill left beside `file`.
void removeStaleFresh(const std::filesystem::path& file);

/// Replaces `file` with a fresh store holding `entries`, keeping the old file
/// and its -wal and -shm as `aside`. The fresh store is built, synced and
/// locked under a temporary name first, and the old file stays under its name
/// until the fresh one is renamed over it, so a kill at any moment leaves one
/// of the two there. `lock` then holds the fresh file's lock.
void replaceWithFresh(const std::filesystem::path& file, const std::vector<PrefEntry>& entries,
                      const std::filesystem::path& aside, StoreLock& lock);

}  // namespace zibbly::sqlitestore
