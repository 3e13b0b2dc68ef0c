/*
 * Keeps typed entries in one ordered map and answers reads from it. Setters, commits and moves
 * store through put, which replaces the whole entry, so a key never holds two types at once. The
 * typed getters go through find, which treats a value of another type like a missing key.
 */
#include "platform/prefs/MemoryPrefStore.hpp"

#include <utility>

namespace zibbly {

bool MemoryPrefStore::has(const std::string& key) const { return entries_.count(key) != 0; }

// After setString on a key, getInt gives its default while has still answers true.
const PrefEntry* MemoryPrefStore::find(const std::string& key, PrefType type) const {
  auto it = entries_.find(key);
  return it != entries_.end() && it->second.type == type ? &it->second : nullptr;
}

std::int32_t MemoryPrefStore::getInt(const std::string& key, std::int32_t def) const {
  const PrefEntry* e = find(key, PrefType::Int);
  return e ? e->i : def;
}

float MemoryPrefStore::getFloat(const std::string& key, float def) const {
  const PrefEntry* e = find(key, PrefType::Float);
  return e ? e->f : def;
}

std::string MemoryPrefStore::getString(const std::string& key, const std::string& def) const {
  const PrefEntry* e = find(key, PrefType::String);
  return e ? e->s : def;
}

void MemoryPrefStore::setInt(const std::string& key, std::int32_t v) { put(PrefEntry{key, PrefType::Int, v, 0, {}}); }

void MemoryPrefStore::setFloat(const std::string& key, float v) { put(PrefEntry{key, PrefType::Float, 0, v, {}}); }

void MemoryPrefStore::setString(const std::string& key, const std::string& v) {
  put(PrefEntry{key, PrefType::String, 0, 0, v});
}

void MemoryPrefStore::remove(const std::string& key) { entries_.erase(key); }

void MemoryPrefStore::removeAll() { entries_.clear(); }

void MemoryPrefStore::commit(const PrefWrites& writes) {
  for (const PrefChange& c : writes.changes()) {
    if (c.erase)
      remove(c.entry.key);
    else
      put(c.entry);
  }
}

bool MemoryPrefStore::moveKey(const std::string& key, const std::string& to) {
  auto it = entries_.find(key);
  // Both checks come before any change, so a refused move leaves the map as it was; moving a key
  // onto itself is refused as well.
  if (it == entries_.end() || entries_.count(to) != 0) return false;
  PrefEntry e = std::move(it->second);
  entries_.erase(it);
  e.key = to;
  put(std::move(e));
  return true;
}

std::vector<PrefEntry> MemoryPrefStore::entries() const {
  std::vector<PrefEntry> out;
  out.reserve(entries_.size());
  for (const auto& [key, entry] : entries_) out.push_back(entry);
  return out;
}

void MemoryPrefStore::put(PrefEntry entry) {
  // The name lives both as the map key and inside the entry; copying it first lets the entry be
  // moved in with its own key intact.
  std::string key = entry.key;
  entries_.insert_or_assign(std::move(key), std::move(entry));
}

}  // namespace zibbly
