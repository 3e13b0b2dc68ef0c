#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/prefs/KnownPrefKeys.hpp"
#include "platform/prefs/MemoryPrefStore.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

/// Puts the game's key table in front of a store. A stored value the game
/// cannot use (a row the store could not read, or a known key holding a value
/// of another type: coins kept as text, as a real number, beyond 32 bits) is
/// logged once and kept in the store exactly as it is. For the session, that
/// key reads as missing and what the game writes under it stays in memory, so
/// a total counted up from the default can never replace the stored one.
/// Every other key passes straight through to the store.
///
/// The `prefs` command works on the store itself, so `prefs set` or `prefs
/// delete` is how such a value is replaced on purpose.
class GuardedPrefStore : public PrefStore {
 public:
  GuardedPrefStore(std::unique_ptr<PrefStore> inner, const KnownPrefKeys& keys, spdlog::logger& log);

  bool has(const std::string& key) const override;
  std::int32_t getInt(const std::string& key, std::int32_t def = 0) const override;
  float getFloat(const std::string& key, float def = 0) const override;
  std::string getString(const std::string& key, const std::string& def = "") const override;
  void setInt(const std::string& key, std::int32_t v) override;
  void setFloat(const std::string& key, float v) override;
  void setString(const std::string& key, const std::string& v) override;
  void remove(const std::string& key) override;
  /// Removes every key the store passes through; kept ones only for the session.
  void removeAll() override;
  void save() override { inner_->save(); }
  void checkpoint() override { inner_->checkpoint(); }
  /// The store's entries, with each kept key as the session has it.
  std::vector<PrefEntry> entries() const override;
  bool readOnly() const override { return inner_->readOnly(); }
  std::vector<UnreadablePref> unreadable() const override { return inner_->unreadable(); }

  /// The keys whose stored values are kept as they are, sorted.
  const std::set<std::string>& keptKeys() const { return kept_; }

 private:
  bool kept(const std::string& key) const { return kept_.count(key) != 0; }
  PrefStore& storeFor(const std::string& key) { return kept(key) ? static_cast<PrefStore&>(session_) : *inner_; }
  const PrefStore& storeFor(const std::string& key) const {
    return kept(key) ? static_cast<const PrefStore&>(session_) : *inner_;
  }

  std::unique_ptr<PrefStore> inner_;
  std::set<std::string> kept_;
  MemoryPrefStore session_;  // the session's values of the kept keys
};

}  // namespace zibbly
