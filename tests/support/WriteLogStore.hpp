#pragma once
#include <string>
#include <vector>

#include "platform/prefs/MemoryPrefStore.hpp"

namespace zibbly::test {

/// A memory store that remembers how writes reached it: one entry per call,
/// the keys of one commit together ("coins+up3"), so a test can tell writes
/// that must agree from writes made one by one.
struct WriteLogStore : MemoryPrefStore {
  std::vector<std::string> calls;

  void setInt(const std::string& key, std::int32_t v) override {
    calls.push_back(key);
    MemoryPrefStore::setInt(key, v);
  }
  void setString(const std::string& key, const std::string& v) override {
    calls.push_back(key);
    MemoryPrefStore::setString(key, v);
  }
  void commit(const PrefWrites& writes) override {
    std::string keys;
    for (const PrefChange& c : writes.changes()) keys += (keys.empty() ? "" : "+") + c.entry.key;
    calls.push_back(keys);
    MemoryPrefStore::commit(writes);
  }
  /// Whether `keys` came in one call.
  bool together(const std::string& keys) const {
    for (const std::string& c : calls)
      if (c == keys) return true;
    return false;
  }
};

}  // namespace zibbly::test
