#include "platform/prefs/WriteThroughPrefStore.hpp"

#include <algorithm>
#include <utility>

namespace zibbly {

WriteThroughPrefStore::WriteThroughPrefStore(MemoryPrefStore values, std::vector<UnreadablePref> unreadable) {
  load(std::move(values), std::move(unreadable));
}

void WriteThroughPrefStore::load(MemoryPrefStore values, std::vector<UnreadablePref> unreadable) {
  cache_ = std::move(values);
  unreadable_ = std::move(unreadable);
  std::sort(unreadable_.begin(), unreadable_.end(),
            [](const UnreadablePref& a, const UnreadablePref& b) { return a.key < b.key; });
}

template <typename Medium>
void WriteThroughPrefStore::reach(const std::string& key, const char* what, Medium&& medium) {
  if (!writesThrough()) {
    ++failedWrites_;  // said once, when it was opened
    return;
  }
  if (!medium()) {
    ++failedWrites_;
    writeRefused(what);
    return;
  }
  // The row this write replaced is one the medium no longer holds unread.
  std::erase_if(unreadable_, [&](const UnreadablePref& u) { return u.key == key; });
  writeReached();
}

void WriteThroughPrefStore::put(const PrefEntry& entry) {
  cache_.put(entry);
  reach(entry.key, "write", [&] { return storeEntry(entry); });
}

void WriteThroughPrefStore::setInt(const std::string& key, std::int32_t v) {
  put(PrefEntry{key, PrefType::Int, v, 0, {}});
}

void WriteThroughPrefStore::setFloat(const std::string& key, float v) {
  put(PrefEntry{key, PrefType::Float, 0, v, {}});
}

void WriteThroughPrefStore::setString(const std::string& key, const std::string& v) {
  put(PrefEntry{key, PrefType::String, 0, 0, v});
}

void WriteThroughPrefStore::remove(const std::string& key) {
  cache_.remove(key);
  reach(key, "delete", [&] { return eraseEntry(key); });
}

void WriteThroughPrefStore::removeAll() {
  // The medium's part first: it may list the cache to know what to remove.
  const bool tried = writesThrough();
  const bool erased = tried && eraseEverything();
  cache_.removeAll();
  if (!tried) {
    ++failedWrites_;
    return;
  }
  if (!erased) {
    ++failedWrites_;
    writeRefused("delete all");
    return;
  }
  unreadable_.clear();
  writeReached();
}

}  // namespace zibbly
