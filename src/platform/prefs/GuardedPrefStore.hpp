#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/prefs/KnownPrefKeys.hpp"
#include "platform/prefs/MemoryPrefStore.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

/// Puts the game's key table in front of a store. A stored value the game
/// cannot use under a known key (a row the store could not read, or a value
/// of another type: coins kept as text, as a real number, beyond 32 bits) is
/// moved, as it is, to a key of its own ("zb.aside.coins", see setAside()),
/// where `zibbly prefs` lists it and can copy it back; the key then starts
/// afresh and what the game writes under it lasts, so no coin earned after it
/// is lost. One warning line each.
///
/// When the store cannot move it (it cannot be written at all), the value
/// stays where it is and the key lives in memory for the session: a total
/// counted up from the default can never replace the stored one.
///
/// Every other key passes straight through to the store.
class GuardedPrefStore : public PrefStore {
 public:
  /// The prefix of the keys values are moved to.
  static constexpr const char* kAsidePrefix = "zb.aside.";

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
  /// The changes of kept keys for the session, the rest in one commit.
  void commit(const PrefWrites& writes) override;
  bool moveKey(const std::string& key, const std::string& to) override;
  void save() override { inner_->save(); }
  void checkpoint() override { inner_->checkpoint(); }
  /// The store's entries, with each kept key as the session has it.
  std::vector<PrefEntry> entries() const override;
  bool readOnly() const override { return inner_->readOnly(); }
  std::vector<std::string> unsavedKeys() const override { return inner_->unsavedKeys(); }
  std::vector<UnreadablePref> unreadable() const override { return inner_->unreadable(); }
  std::optional<PrefStoreRepair> repairedAtOpen() const override { return inner_->repairedAtOpen(); }
  std::vector<SetAsidePref> setAside() const override { return setAside_; }

  /// The keys whose stored values stay where they are, for the session in
  /// memory, sorted.
  const std::set<std::string>& keptKeys() const { return kept_; }

 private:
  bool kept(const std::string& key) const { return kept_.count(key) != 0; }
  PrefStore& storeFor(const std::string& key) { return kept(key) ? static_cast<PrefStore&>(session_) : *inner_; }
  const PrefStore& storeFor(const std::string& key) const {
    return kept(key) ? static_cast<const PrefStore&>(session_) : *inner_;
  }
  /// Moves the value of `key` out of the way, or keeps the key for the session.
  void guard(const std::string& key, const std::string& reason, spdlog::logger& log);
  /// The first of zb.aside.KEY, zb.aside.KEY-2, ... that holds nothing.
  std::string freeAsideKey(const std::string& key) const;

  std::unique_ptr<PrefStore> inner_;
  std::set<std::string> kept_;
  std::vector<SetAsidePref> setAside_;
  MemoryPrefStore session_;  // the session's values of the kept keys
};

}  // namespace zibbly
