#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/prefs/WriteThroughPrefStore.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

/// A string key-value storage as the browser has it (window.localStorage):
/// each call may be refused (private mode, a full quota, storage turned off).
class StringStorage {
 public:
  using Items = std::vector<std::pair<std::string, std::string>>;
  virtual ~StringStorage();
  /// Every item whose key starts with `prefix`, the prefix cut off; nullopt
  /// when the storage cannot be read at all.
  virtual std::optional<Items> items(const std::string& prefix) = 0;
  /// False when the storage refused the write.
  virtual bool set(const std::string& key, const std::string& value) = 0;
  /// False when the storage refused the removal.
  virtual bool remove(const std::string& key) = 0;
};

/// The preference store of the browser build: every value one item of the
/// browser's storage under "zibbly:<name>:<key>", written through at once
/// (the browser keeps it over a reload and a closed tab), reads from a cache
/// filled at open.
///
/// The storage has no transactions, so a commit of several keys is written
/// as one journal item first and then key by key; the journal goes once all
/// of them are there. A page closed in between leaves the journal, which the
/// next open finishes: a purchase is whole or not there at all.
///
/// A storage that refuses to be read or written never stops the game: the
/// store then keeps what it could read in memory, keeps refused writes
/// pending (see WriteThroughPrefStore), and calls `onNotLasting` once so the
/// page can say that progress is not being saved. A storage that cannot be
/// read is never written: it could hold progress this page cannot see.
///
/// Items it cannot read ("i:12x", a number beyond 32 bits) are listed by
/// unreadable() and left in the storage as they are, as the SQLite store
/// does with its rows, until a write of the same key replaces them.
class BrowserPrefStore : public WriteThroughPrefStore {
 public:
  enum class Access {
    /// The page's own store: every write goes through to the storage.
    ReadWrite,
    /// Another page of the site holds the store: read what it holds and
    /// never write, or each page would write totals over the other's.
    ReadOnly
  };

  /// Reads the items stored under `name`, finishes a commit a closed page
  /// left half-done and, for ReadWrite, checks that a write is taken. `log`
  /// may be null.
  BrowserPrefStore(std::unique_ptr<StringStorage> storage, const std::string& name, std::shared_ptr<spdlog::logger> log,
                   std::function<void()> onNotLasting = {}, Access access = Access::ReadWrite);

  /// Nothing to maintain.
  void checkpoint() override {}
  /// True when values live in memory only: the store was opened ReadOnly,
  /// the storage has refused it, or writes are pending.
  bool readOnly() const override { return notLasting_ || WriteThroughPrefStore::readOnly(); }

  /// How a value is written as an item's text ("i:42", "f:0.5", "s:text"),
  /// and read back; nullopt for text that is not a value.
  static std::string encode(const PrefEntry& entry);
  static std::optional<PrefEntry> decode(const std::string& key, const std::string& text);

 private:
  /// One item to store (its text) or remove (nullopt), by key.
  using Item = std::pair<std::string, std::optional<std::string>>;

  bool writesThrough() const override { return writes_; }
  bool storeChanges(bool eraseAll, const std::vector<PrefChange>& changes) override;
  bool renameRow(const std::string& key, const std::string& to) override;
  void writeRefused() override { refused("written"); }
  void writeReached() override { notLasting_ = false; }
  void refused(const char* what);
  /// Writes the items together: through the journal unless it is one item.
  bool store(bool eraseAll, const std::vector<Item>& items);
  /// The items written key by key, after every item of the store when `eraseAll`.
  bool apply(bool eraseAll, const std::vector<Item>& items);
  /// Finishes the journal a closed page left; false when it cannot be.
  bool finishJournal(const std::string& journal, StringStorage::Items& stored);

  std::unique_ptr<StringStorage> storage_;
  std::string prefix_;
  std::function<void()> onNotLasting_;
  bool writes_ = true;  // false for ReadOnly: nothing goes to the storage
  bool notLasting_ = false;
  bool told_ = false;  // onNotLasting has been called
};

}  // namespace zibbly
