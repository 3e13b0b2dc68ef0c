#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zibbly {

/// The kind of value a preference key holds; a key holds exactly one.
enum class PrefType { Int, Float, String };

/// One stored preference, as listed by PrefStore::entries().
struct PrefEntry {
  std::string key;
  PrefType type = PrefType::Int;
  std::int32_t i = 0;  ///< the value when type is Int
  float f = 0;         ///< the value when type is Float
  std::string s;       ///< the value when type is String

  /// The value as text: a decimal integer, the shortest float that reads back
  /// exactly, or the string as it is.
  std::string text() const;
};

/// A stored text as a message quotes it: the first 40 bytes and "...", or
/// the whole text when it is no longer.
std::string excerpt(const std::string& text);

/// A stored value the store could not read (a type code it does not know, an
/// integer beyond 32 bits, a number held as text). The store keeps it as it
/// is; reads of the key give the default.
struct UnreadablePref {
  std::string key;
  std::string reason;  ///< e.g. "holds 5000000000, beyond 32 bits"
};

/// One change of a PrefWrites: a value to store under its key, or the key's
/// removal.
struct PrefChange {
  PrefEntry entry;     ///< the key and, unless `erase`, its new value
  bool erase = false;  ///< the key is removed
};

/// Writes that must agree, taken by PrefStore::commit as one: a purchase
/// takes the coins and gives the character together, or does neither.
class PrefWrites {
 public:
  PrefWrites& setInt(const std::string& key, std::int32_t v);
  PrefWrites& setFloat(const std::string& key, float v);
  PrefWrites& setString(const std::string& key, const std::string& v);
  PrefWrites& remove(const std::string& key);
  PrefWrites& add(const PrefChange& change);
  /// In the order they were added; a later change of a key wins.
  const std::vector<PrefChange>& changes() const { return changes_; }

 private:
  std::vector<PrefChange> changes_;
};

/// What a store did at open with a file it could not use as it was.
struct PrefStoreRepair {
  std::filesystem::path keptAs;  ///< where the old file went
  /// Its readable values went into the fresh store; else it started empty.
  bool valuesCarried = false;
};

/// A stored value the game could not use (see GuardedPrefStore), moved out of
/// the game's way to a key of its own.
struct SetAsidePref {
  std::string key;     ///< the key it was stored under ("coins")
  std::string keptAs;  ///< the key that holds it now
  std::string reason;  ///< why it could not be used
};

/// The global key-value store for everything that outlives a run or a launch.
///
/// Reads always come from memory and see every earlier write at once. Stores
/// that live on disk write each set through immediately, so a crash or a kill
/// loses nothing that was already set; a write the disk refuses is kept and
/// tried again with the next one, and at save(). Used from the main thread
/// only.
class PrefStore {
 public:
  virtual ~PrefStore();

  /// True when the key holds a value of any type.
  virtual bool has(const std::string& key) const = 0;

  /// The key's integer; `def` when the key is missing or holds another type.
  virtual std::int32_t getInt(const std::string& key, std::int32_t def = 0) const = 0;
  /// The key's float; `def` when the key is missing or holds another type.
  virtual float getFloat(const std::string& key, float def = 0) const = 0;
  /// The key's string; `def` when the key is missing or holds another type.
  virtual std::string getString(const std::string& key, const std::string& def = "") const = 0;

  /// Stores an integer under the key, replacing any value of any type.
  virtual void setInt(const std::string& key, std::int32_t v) = 0;
  /// Stores a float under the key, replacing any value of any type.
  virtual void setFloat(const std::string& key, float v) = 0;
  /// Stores a string under the key, replacing any value of any type.
  virtual void setString(const std::string& key, const std::string& v) = 0;

  /// Removes the key; a missing key is not an error.
  virtual void remove(const std::string& key) = 0;
  /// Removes every key.
  virtual void removeAll() = 0;

  /// Applies every change of `writes`, in order and together: later reads
  /// see all of them, and a store that lasts keeps all of them or none (one
  /// transaction), however the game stops in the middle.
  virtual void commit(const PrefWrites& writes) = 0;

  /// Moves the value stored under `key`, as it is and whether this version
  /// can read it or not, to the free key `to`, in one step. False, with
  /// nothing moved, when there is no such value, `to` is taken, or the store
  /// cannot write it.
  virtual bool moveKey(const std::string& key, const std::string& to) = 0;

  /// Writes what is still waiting for the disk, for callers that save
  /// before quitting or pausing; write-through stores have nothing else to do.
  virtual void save() = 0;

  /// Disk maintenance for a quiet moment (a scene load, the end of a run,
  /// quitting). Returns without waiting for the work.
  /// @warning Never call it from inside a frame's write path.
  virtual void checkpoint() = 0;

  /// Every entry, sorted by key.
  virtual std::vector<PrefEntry> entries() const = 0;

  /// True when writes are not reaching the disk, though the player's
  /// progress should last: the store on disk could be read but not written
  /// (a read-only file or folder, a lock held elsewhere) or not opened at
  /// all, or its last writes failed (a full disk) and are waiting to be tried
  /// again. The game shows a notice while it is true. A store that is meant
  /// to be temporary (`:memory:`, a headless run) is not read-only.
  virtual bool readOnly() const { return false; }

  /// The keys changed this session whose writes failed and wait to be tried
  /// again, sorted: what a quit now would lose. Empty for a store that
  /// writes nothing at all (readOnly() from the start says that).
  virtual std::vector<std::string> unsavedKeys() const { return {}; }

  /// The stored values the store could not read, sorted by key. Writes
  /// through the store replace them; GuardedPrefStore moves them aside.
  virtual std::vector<UnreadablePref> unreadable() const { return {}; }

  /// What the store did at open with a file it could not use as it was.
  virtual std::optional<PrefStoreRepair> repairedAtOpen() const { return std::nullopt; }

  /// The stored values moved out of the game's way at open (GuardedPrefStore).
  virtual std::vector<SetAsidePref> setAside() const { return {}; }
};

}  // namespace zibbly
