#pragma once

#include <cstdint>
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

/// The global key-value store for everything that outlives a run or a launch.
///
/// Reads always come from memory and see every earlier write at once. Stores
/// that live on disk write each set through immediately, so a crash or a kill
/// loses nothing that was already set. Used from the main thread only.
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

  /// Nothing to do for write-through stores; kept for callers that save
  /// before quitting or pausing.
  virtual void save() = 0;

  /// Disk maintenance for a quiet moment (a scene load, the end of a run,
  /// quitting). Returns without waiting for the work.
  /// @warning Never call it from inside a frame's write path.
  virtual void checkpoint() = 0;

  /// Every entry, sorted by key.
  virtual std::vector<PrefEntry> entries() const = 0;

  /// True when writes are kept for this session only, though the player's
  /// progress should last: the store on disk could be read but not written
  /// (a read-only file or folder, a full disk, a lock held elsewhere) or not
  /// opened at all. The game shows a notice while it is true. A store that is
  /// meant to be temporary (`:memory:`, a headless run) is not read-only.
  virtual bool readOnly() const { return false; }

  /// The stored values the store could not read, sorted by key. Writes
  /// through the store replace them; GuardedPrefStore keeps them instead.
  virtual std::vector<UnreadablePref> unreadable() const { return {}; }
};

}  // namespace zibbly
