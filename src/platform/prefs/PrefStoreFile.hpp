#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/prefs/PrefStore.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

/// Opens the platform's lasting preference store named by `file`: the SQLite
/// store at that path on a desktop, the browser's own storage under that
/// name in the browser build.
/// @throws std::runtime_error when no lasting store can be had there.
std::unique_ptr<PrefStore> openPrefStoreFile(const std::filesystem::path& file, std::shared_ptr<spdlog::logger> log);

/// Writes the store kept in memory but could not make last (a full disk, a
/// store the browser refused); 0 for a store that keeps nothing lasting.
std::uint64_t failedPrefWrites(const PrefStore& store);

}  // namespace zibbly
