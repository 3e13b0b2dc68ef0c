/*
 * Sorts the game's keys once, in the constructor, into those the inner store serves and those the
 * session map serves; after that, reads and writes of one key go through storeFor to exactly one
 * of the two. The set kept_ decides which, and only guard adds to it. Calls that span keys split
 * or merge the two sides, so that the inner value of a kept key is neither overwritten nor listed
 * by entries.
 */
#include "platform/prefs/GuardedPrefStore.hpp"

#include <spdlog/logger.h>

#include <algorithm>
#include <utility>

namespace zibbly {

namespace {

const char* typeWord(PrefType t) {
  switch (t) {
    case PrefType::Int: return "an integer";
    case PrefType::Float: return "a real number";
    case PrefType::String: return "text";
  }
  return "a value";
}

std::string describe(const PrefEntry& e) {
  switch (e.type) {
    case PrefType::Int: return "the integer " + e.text();
    case PrefType::Float: return "the real number " + e.text();
    case PrefType::String: return "the text \"" + excerpt(e.s) + "\"";
  }
  return {};
}

}  // namespace

GuardedPrefStore::GuardedPrefStore(std::unique_ptr<PrefStore> inner, const KnownPrefKeys& keys, spdlog::logger& log)
    : inner_(std::move(inner)) {
  // The list is a copy returned by value, so guard may move keys inside the inner store while the
  // loop runs; the loop over entries below relies on the same.
  for (const UnreadablePref& u : inner_->unreadable())
    if (findKnownKey(keys, u.key)) guard(u.key, u.reason, log);
  for (const PrefEntry& e : inner_->entries()) {
    const KnownPrefKey* known = findKnownKey(keys, e.key);
    // Types must match exactly, without conversion: a key known as Int that holds the float 3 is
    // guarded too, since getInt would answer it with the default.
    if (!known || known->type == e.type) continue;
    guard(e.key, "holds " + describe(e) + " where the game keeps " + typeWord(known->type), log);
  }
  // What is left unread is no key of the game's: kept in the store as it is,
  // and named once, so a newer version's value is not lost without a word.
  for (const UnreadablePref& u : inner_->unreadable())
    if (!findKnownKey(keys, u.key) && u.key.rfind(kAsidePrefix, 0) != 0)
      log.warn("preference \"{}\" {}; kept in the store as it is", u.key, u.reason);
}

void GuardedPrefStore::guard(const std::string& key, const std::string& reason, spdlog::logger& log) {
  const std::string to = freeAsideKey(key);
  if (!inner_->readOnly() && inner_->moveKey(key, to)) {
    setAside_.push_back({key, to, reason});
    log.warn("preference \"{}\" {}; moved to \"{}\" as it is, and \"{}\" starts afresh", key, reason, to, key);
    return;
  }
  // From here on storeFor sends the key to session_, which has no value for it yet, so reads give
  // the caller's default.
  kept_.insert(key);
  log.warn("preference \"{}\" {}; kept in the store as it is, and this session's changes to it will not be saved", key,
           reason);
}

std::string GuardedPrefStore::freeAsideKey(const std::string& key) const {
  // An earlier aside value that cannot be read still occupies its key, so this list is checked
  // besides has.
  const auto unread = inner_->unreadable();
  auto taken = [&](const std::string& k) {
    return inner_->has(k) ||
           std::any_of(unread.begin(), unread.end(), [&](const UnreadablePref& u) { return u.key == k; });
  };
  const std::string base = kAsidePrefix + key;
  std::string candidate = base;
  for (int n = 2; taken(candidate); ++n) candidate = base + "-" + std::to_string(n);
  return candidate;
}

bool GuardedPrefStore::has(const std::string& key) const { return storeFor(key).has(key); }

std::int32_t GuardedPrefStore::getInt(const std::string& key, std::int32_t def) const {
  return storeFor(key).getInt(key, def);
}

float GuardedPrefStore::getFloat(const std::string& key, float def) const { return storeFor(key).getFloat(key, def); }

std::string GuardedPrefStore::getString(const std::string& key, const std::string& def) const {
  return storeFor(key).getString(key, def);
}

void GuardedPrefStore::setInt(const std::string& key, std::int32_t v) { storeFor(key).setInt(key, v); }

void GuardedPrefStore::setFloat(const std::string& key, float v) { storeFor(key).setFloat(key, v); }

void GuardedPrefStore::setString(const std::string& key, const std::string& v) { storeFor(key).setString(key, v); }

void GuardedPrefStore::remove(const std::string& key) { storeFor(key).remove(key); }

void GuardedPrefStore::removeAll() {
  session_.removeAll();
  // With keys kept, the inner removeAll would erase the very values being held back, so the
  // removals are gathered key by key instead.
  if (kept_.empty()) return inner_->removeAll();
  // One commit: a reset is whole or not at all.
  PrefWrites all;
  for (const PrefEntry& e : inner_->entries())
    if (!kept(e.key)) all.remove(e.key);
  inner_->commit(all);
}

void GuardedPrefStore::commit(const PrefWrites& writes) {
  PrefWrites passed, session;
  // A key falls wholly on one side and each side keeps the order of the changes, so the last
  // change of a key still wins.
  for (const PrefChange& c : writes.changes()) (kept(c.entry.key) ? session : passed).add(c);
  if (!session.changes().empty()) session_.commit(session);
  if (!passed.changes().empty()) inner_->commit(passed);
}

bool GuardedPrefStore::moveKey(const std::string& key, const std::string& to) {
  // Moving a kept key would take away the stored value that must stay, and a value moved onto one
  // would be hidden behind the session's.
  return !kept(key) && !kept(to) && inner_->moveKey(key, to);
}

std::vector<PrefEntry> GuardedPrefStore::entries() const {
  std::vector<PrefEntry> out;
  for (PrefEntry& e : inner_->entries())
    if (!kept(e.key)) out.push_back(std::move(e));
  for (PrefEntry& e : session_.entries()) out.push_back(std::move(e));
  // Two sorted lists joined are not sorted: a and c from the store, then b from the session.
  std::sort(out.begin(), out.end(), [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
  return out;
}

}  // namespace zibbly
