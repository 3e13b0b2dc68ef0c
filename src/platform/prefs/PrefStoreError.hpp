#pragma once

#include <stdexcept>
#include <string>

namespace zibbly {

/// Why a lasting store (SqlitePrefStore::open, openPrefStoreFile) could not be had.
class PrefStoreError : public std::runtime_error {
 public:
  enum class Kind {
    InUse,       ///< another process holds the store's lock: a game is running with it
    NotAStore,   ///< the path holds something else: a directory, a device, a file that is no database
    Unusable,    ///< a preference table this version cannot keep values in (only without repair)
    Missing,     ///< there is no file, and the options say not to create one
    Unavailable  ///< it can be neither read nor created (permissions, a failing disk, a folder in the way)
  };
  PrefStoreError(Kind kind, const std::string& what, long holder = 0)
      : std::runtime_error(what), kind_(kind), holder_(holder) {}
  Kind kind() const { return kind_; }
  /// For InUse: the pid of the process that holds the store, or 0 when unknown.
  long holder() const { return holder_; }

 private:
  Kind kind_;
  long holder_;
};

}  // namespace zibbly
