#pragma once

#include <filesystem>
#include <memory>

#include "platform/prefs/PrefStore.hpp"
#include "platform/prefs/PrefStoreError.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

/// Opens the platform's lasting preference store named by `file` for a game:
/// the SQLite store at that path on a desktop (created when missing, repaired,
/// held by one game at a time), the browser's own storage under that name in
/// the browser build (read-only with a notice while another tab of the same
/// site plays). `log` may be null.
/// @throws PrefStoreError when no lasting store can be had there (InUse:
/// another game holds it).
std::unique_ptr<PrefStore> openPrefStoreFile(const std::filesystem::path& file, std::shared_ptr<spdlog::logger> log);

/// Opens the store at `file` for the `prefs` command: for reading only unless
/// `writes`, created only with `create`, never moved aside or repaired, and
/// given up soon when a game holds it.
/// @throws PrefStoreError (Missing when there is nothing there and `create`
/// is false; InUse while a game holds it).
std::unique_ptr<PrefStore> openPrefStoreFileForCommand(const std::filesystem::path& file, bool writes, bool create);

}  // namespace zibbly
