/*
 * Applies each preference change to the cache first, records it in a map of pending changes and
 * hands that whole map to the subclass as one transaction. The map is emptied only after
 * storeChanges succeeds, so a refused change is tried again by the next commit, moveKey or save. A
 * removeAll is held as a flag beside the map, because it has to reach the medium before the
 * changes made after it.
 */
#include "platform/prefs/WriteThroughPrefStore.hpp"

#include <spdlog/logger.h>

#include <algorithm>
#include <utility>

namespace zibbly {

WriteThroughPrefStore::WriteThroughPrefStore(std::string name, std::shared_ptr<spdlog::logger> log)
    : name_(std::move(name)), log_(std::move(log)) {}

namespace {

void sortByKey(std::vector<UnreadablePref>& rows) {
  std::sort(rows.begin(), rows.end(), [](const UnreadablePref& a, const UnreadablePref& b) { return a.key < b.key; });
}

}  // namespace

void WriteThroughPrefStore::load(MemoryPrefStore values, std::vector<UnreadablePref> unreadable) {
  cache_ = std::move(values);
  unreadable_ = std::move(unreadable);
  sortByKey(unreadable_);
}

void WriteThroughPrefStore::setInt(const std::string& key, std::int32_t v) { commit(PrefWrites().setInt(key, v)); }

void WriteThroughPrefStore::setFloat(const std::string& key, float v) { commit(PrefWrites().setFloat(key, v)); }

void WriteThroughPrefStore::setString(const std::string& key, const std::string& v) {
  commit(PrefWrites().setString(key, v));
}

void WriteThroughPrefStore::remove(const std::string& key) { commit(PrefWrites().remove(key)); }

void WriteThroughPrefStore::commit(const PrefWrites& writes) {
  const bool tried = writesThrough();
  for (const PrefChange& c : writes.changes()) {
    if (c.erase)
      cache_.remove(c.entry.key);
    else
      cache_.put(c.entry);
    // A later change of the same key replaces the waiting one: after a refused a=1, setting a=2
    // leaves one pending entry, a=2.
    if (tried) pending_.insert_or_assign(c.entry.key, c);
  }
  if (!tried) {
    // Nothing was queued, so hasPending() stays false and the change lives only in the cache.
    ++failedWrites_;  // said once, when it was opened
    return;
  }
  flush();
}

void WriteThroughPrefStore::removeAll() {
  const bool tried = writesThrough();
  // Each key as a removal too, so unsavedKeys() names them while it waits.
  if (tried)
    for (const PrefEntry& e : cache_.entries()) pending_.insert_or_assign(e.key, PrefChange{e, true});
  // Has to follow the loop above, which takes the keys from the cache.
  cache_.removeAll();
  if (!tried) {
    ++failedWrites_;
    return;
  }
  // A key set while this waits overwrites its queued removal, so the retry erases every row and
  // then writes that key.
  pendingEraseAll_ = true;
  flush();
}

bool WriteThroughPrefStore::flush() {
  if (!hasPending()) return true;
  if (!writesThrough()) return false;
  std::vector<PrefChange> changes;
  changes.reserve(pending_.size());
  for (const auto& [key, change] : pending_) changes.push_back(change);
  // On refusal the map and the flag stay as they are, which is what makes the retry complete.
  if (!storeChanges(pendingEraseAll_, changes)) {
    ++failedWrites_;
    writeRefused();
    return false;
  }
  // The rows these writes replaced are ones the medium no longer holds unread.
  if (pendingEraseAll_) unreadable_.clear();
  // Looks keys up in pending_, so it must run before the map is cleared.
  std::erase_if(unreadable_, [&](const UnreadablePref& u) { return pending_.count(u.key) != 0; });
  pending_.clear();
  pendingEraseAll_ = false;
  writeReached();
  return true;
}

bool WriteThroughPrefStore::isUnreadable(const std::string& key) const {
  return std::any_of(unreadable_.begin(), unreadable_.end(), [&](const UnreadablePref& u) { return u.key == key; });
}

bool WriteThroughPrefStore::moveKey(const std::string& key, const std::string& to) {
  // A key whose write was refused may have no row to rename yet, so pending changes go out first.
  if (!writesThrough() || !flush()) return false;
  const bool unread = isUnreadable(key);
  // The source must exist, readable or not, and the target must be free in both lists, so a move
  // never overwrites a value.
  if ((!unread && !cache_.has(key)) || cache_.has(to) || isUnreadable(to)) return false;
  if (!renameRow(key, to)) {
    ++failedWrites_;
    writeRefused();
    return false;
  }
  // The cache and the list change only after the medium has renamed the row, so a refusal leaves
  // them matching it.
  if (unread) {
    for (UnreadablePref& u : unreadable_)
      if (u.key == key) u.key = to;
    sortByKey(unreadable_);
  } else {
    cache_.moveKey(key, to);
  }
  writeReached();
  return true;
}

void WriteThroughPrefStore::save() {
  if (flush() || !log_) return;
  std::string values;
  for (const auto& [key, change] : pending_) {
    if (!values.empty()) values += ", ";
    // Builds text such as "a (removed), b=2".
    values += change.erase ? key + " (removed)" : key + "=" + change.entry.text();
  }
  if (pendingEraseAll_) values += values.empty() ? "every key removed" : ", every other key removed";
  // Said once for the same values: the quit saves, and the close after it.
  if (values == saidUnsaved_) return;
  saidUnsaved_ = values;
  log_->error("preference store {}: not saved, and lost when the game quits: {}", name_, values);
}

std::vector<std::string> WriteThroughPrefStore::unsavedKeys() const {
  std::vector<std::string> keys;
  keys.reserve(pending_.size());
  for (const auto& [key, change] : pending_) keys.push_back(key);
  return keys;
}

}  // namespace zibbly
