/*
 * Splits keys between two stores: those whose stored value does not fit the game's table go to
 * session_, the rest to inner_. The constructor alone decides this, filling kept_ from the inner
 * store's unreadable values and then from type mismatches, so a key's route does not change while
 * the object lives. Single-key reads and writes pick their store through storeFor(), while
 * removeAll() and entries() have to combine both.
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
  constexpr const char* kKept = "kept in the store as it is, and this session's changes to it will not be saved";
  for (const UnreadablePref& u : inner_->unreadable()) {
    kept_.insert(u.key);
    log.warn("preference \"{}\" {}; {}", u.key, u.reason, kKept);
  }
  for (const PrefEntry& e : inner_->entries()) {
    const KnownPrefKey* known = findKnownKey(keys, e.key);
    // Keys outside the table pass through whatever they hold. Only the type is compared, not the
    // accepted values, and a key already kept as unreadable is not logged again.
    if (!known || known->type == e.type || kept(e.key)) continue;
    kept_.insert(e.key);
    log.warn("preference \"{}\" holds {} where the game keeps {}; {}", e.key, describe(e), typeWord(known->type),
             kKept);
  }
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
  // The inner store's own removeAll() would wipe the kept values too, so keys are removed one by
  // one. entries() returns a copy, which the removals do not disturb.
  for (const PrefEntry& e : inner_->entries())
    if (!kept(e.key)) inner_->remove(e.key);
}

std::vector<PrefEntry> GuardedPrefStore::entries() const {
  std::vector<PrefEntry> out;
  for (PrefEntry& e : inner_->entries())
    if (!kept(e.key)) out.push_back(std::move(e));
  // A key comes from one side only, so there are no duplicates, but joining two sorted lists still
  // calls for the sort below.
  for (PrefEntry& e : session_.entries()) out.push_back(std::move(e));
  std::sort(out.begin(), out.end(), [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
  return out;
}

}  // namespace zibbly
