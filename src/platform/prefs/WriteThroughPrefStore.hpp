#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/prefs/MemoryPrefStore.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

/// The shape both lasting stores share (SqlitePrefStore on disk,
/// BrowserPrefStore in the browser's storage): reads come from a cache filled
/// at open, and every write changes the cache at once and goes through to the
/// medium in the same call, the changes of one commit in one transaction.
///
/// A write the medium refuses (a full disk, a full quota) still changes the
/// cache, so the game goes on with it, and stays pending: the next write
/// takes it along, and save() tries it once more. Until nothing is pending
/// the store reads as readOnly() and unsavedKeys() names what a quit would
/// lose; save() logs it with its values, so a player can put them back. (A
/// store opened for reading only tries nothing and has nothing pending.)
///
/// Rows the medium holds but this version cannot read are listed by
/// unreadable() and left in the medium until a write of the same key
/// replaces them (or moveKey moves them out of the way).
///
/// A subclass says whether it writes at all (writesThrough), does the
/// medium's part of a commit and a move, and hears of failures through
/// writeRefused and of the first success after them through writeReached.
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

  /// Each a commit of one change.
  void setInt(const std::string& key, std::int32_t v) final;
  void setFloat(const std::string& key, float v) final;
  void setString(const std::string& key, const std::string& v) final;
  void remove(const std::string& key) final;
  /// Also removes the rows listed as unreadable: a reset leaves nothing.
  void removeAll() final;
  /// Changes the cache, then writes the changes and whatever is pending in
  /// one transaction.
  void commit(const PrefWrites& writes) final;
  /// Writes what is pending first; moves nothing while that fails.
  bool moveKey(const std::string& key, const std::string& to) final;
  /// Tries the pending writes once more; logs what is still not saved.
  void save() final;

  /// Opened for reading only, or writes are pending.
  bool readOnly() const override { return !writesThrough() || hasPending(); }
  std::vector<std::string> unsavedKeys() const final;

  /// Rows read at open that this version cannot read (kept in the medium).
  std::vector<UnreadablePref> unreadable() const final { return unreadable_; }

  /// Commits that did not reach the medium when they were made (and later
  /// retries that failed): the failures a test or a tool may count.
  std::uint64_t failedWrites() const { return failedWrites_; }

 protected:
  /// `name` says which store in log lines; `log` may be null.
  WriteThroughPrefStore(std::string name, std::shared_ptr<spdlog::logger> log);

  /// False when writes stay in the cache without being tried (a store opened
  /// for reading only); each commit then counts as failed.
  virtual bool writesThrough() const = 0;
  /// One transaction on the medium: with `eraseAll`, every row goes first
  /// (unreadable ones too), then the changes, in order. All or nothing;
  /// false when the medium refused.
  virtual bool storeChanges(bool eraseAll, const std::vector<PrefChange>& changes) = 0;
  /// Renames the row `key`, as it is, to the free key `to`; false when refused.
  virtual bool renameRow(const std::string& key, const std::string& to) = 0;
  /// A write the medium refused; it stays pending.
  virtual void writeRefused() = 0;
  /// Everything pending reached the medium.
  virtual void writeReached() {}

  /// Fills the cache and the unreadable list (the unreadable rows sorted by key).
  void load(MemoryPrefStore values, std::vector<UnreadablePref> unreadable);
  bool hasPending() const { return !pending_.empty() || pendingEraseAll_; }
  const std::shared_ptr<spdlog::logger>& log() const { return log_; }
  const std::string& name() const { return name_; }

 private:
  /// Writes everything pending in one transaction; true when nothing is
  /// pending afterwards.
  bool flush();
  bool isUnreadable(const std::string& key) const;

  std::string name_;
  std::shared_ptr<spdlog::logger> log_;
  MemoryPrefStore cache_;
  std::vector<UnreadablePref> unreadable_;
  std::uint64_t failedWrites_ = 0;
  // The latest change of each key that has not reached the medium, and
  // whether a removeAll has not either (it goes first when it does).
  std::map<std::string, PrefChange> pending_;
  bool pendingEraseAll_ = false;
  std::string saidUnsaved_;  // what save() last logged as not saved
};

}  // namespace zibbly
