#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/prefs/MemoryPrefStore.hpp"

namespace zibbly {

/// The shape both lasting stores share (SqlitePrefStore on disk,
/// BrowserPrefStore in the browser's storage): reads come from a cache filled
/// at open, and every write changes the cache at once and goes through to the
/// medium in the same call. A write the medium refuses still changes the
/// cache, so the game goes on with it, and is counted in failedWrites().
///
/// Rows the medium holds but this version cannot read are listed by
/// unreadable() and left in the medium until a write of the same key
/// replaces them.
///
/// A subclass says whether it writes at all (writesThrough) and does the
/// medium's part of each write; it hears of failures through writeRefused
/// and of success through writeReached, to tell the player or the log.
class WriteThroughPrefStore : public PrefStore {
 public:
  /// Reads come from the cache and never touch the medium.
  bool has(const std::string& key) const final { return cache_.has(key); }
  std::int32_t getInt(const std::string& key, std::int32_t def = 0) const final { return cache_.getInt(key, def); }
  float getFloat(const std::string& key, float def = 0) const final { return cache_.getFloat(key, def); }
  std::string getString(const std::string& key, const std::string& def = "") const final {
    return cache_.getString(key, def);
  }
  std::vector<PrefEntry> entries() const final { return cache_.entries(); }

  /// Write through at once; a refused write still updates the cache.
  void setInt(const std::string& key, std::int32_t v) final;
  void setFloat(const std::string& key, float v) final;
  void setString(const std::string& key, const std::string& v) final;
  void remove(const std::string& key) final;
  /// Also removes the rows listed as unreadable: a reset leaves nothing.
  void removeAll() final;

  /// Rows read at open that this version cannot read (kept in the medium).
  std::vector<UnreadablePref> unreadable() const final { return unreadable_; }

  /// Writes that reached the cache but not the medium since open; a command
  /// line tool checks it before reporting success.
  std::uint64_t failedWrites() const { return failedWrites_; }

 protected:
  WriteThroughPrefStore() = default;
  WriteThroughPrefStore(MemoryPrefStore values, std::vector<UnreadablePref> unreadable);

  /// False when writes stay in the cache without being tried (a store opened
  /// for reading only); each of them counts as failed.
  virtual bool writesThrough() const = 0;
  /// The medium's part of a set; false when it refused.
  virtual bool storeEntry(const PrefEntry& entry) = 0;
  /// The medium's part of a remove; false when it refused.
  virtual bool eraseEntry(const std::string& key) = 0;
  /// The medium's part of removeAll, unreadable rows included; false when
  /// it refused.
  virtual bool eraseEverything() = 0;
  /// A write the medium refused; `what` is "write", "delete" or "delete all".
  virtual void writeRefused(const char* what) = 0;
  /// A write that reached the medium.
  virtual void writeReached() {}

  /// Fills the cache and the unreadable list (the unreadable rows sorted by key).
  void load(MemoryPrefStore values, std::vector<UnreadablePref> unreadable);

 private:
  void put(const PrefEntry& entry);
  /// Runs the medium's part of a write of `key`; counts and reports a
  /// refusal, and takes `key` off the unreadable list once it is replaced.
  template <typename Medium>
  void reach(const std::string& key, const char* what, Medium&& medium);

  MemoryPrefStore cache_;
  std::vector<UnreadablePref> unreadable_;
  std::uint64_t failedWrites_ = 0;
};

}  // namespace zibbly
