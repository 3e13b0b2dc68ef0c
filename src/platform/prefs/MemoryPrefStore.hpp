#pragma once

#include <map>

#include "platform/prefs/PrefStore.hpp"

namespace zibbly {

/// A preference store that lives in memory only: the backend for tests and
/// for `--prefs :memory:`. SqlitePrefStore also keeps one as its read cache.
class MemoryPrefStore : public PrefStore {
 public:
  MemoryPrefStore() = default;
  /// `readOnly`: this store stands in for one that could not be opened, so
  /// readOnly() tells the game that progress is not being kept.
  explicit MemoryPrefStore(bool readOnly) : readOnly_(readOnly) {}

  /// The PrefStore operations, on the map alone: nothing can fail.
  bool has(const std::string& key) const override;
  std::int32_t getInt(const std::string& key, std::int32_t def = 0) const override;
  float getFloat(const std::string& key, float def = 0) const override;
  std::string getString(const std::string& key, const std::string& def = "") const override;
  void setInt(const std::string& key, std::int32_t v) override;
  void setFloat(const std::string& key, float v) override;
  void setString(const std::string& key, const std::string& v) override;
  void remove(const std::string& key) override;
  void removeAll() override;
  void commit(const PrefWrites& writes) override;
  bool moveKey(const std::string& key, const std::string& to) override;
  /// Nothing to save.
  void save() override {}
  /// Nothing to maintain.
  void checkpoint() override {}
  std::vector<PrefEntry> entries() const override;
  bool readOnly() const override { return readOnly_; }

  /// Stores a whole entry as it is (used to fill a cache from disk).
  void put(PrefEntry entry);

 private:
  /// The entry under the key when it holds the given type, else null.
  const PrefEntry* find(const std::string& key, PrefType type) const;

  // Ordered, so entries() comes out sorted without a sort.
  std::map<std::string, PrefEntry> entries_;
  bool readOnly_ = false;
};

}  // namespace zibbly
