#pragma once

#include <string>
#include <vector>

#include "platform/prefs/PrefStore.hpp"

namespace zibbly {

/// A key the game keeps in its store: the type it keeps there and, for a
/// text key, the values it accepts. The game passes its table in, so the
/// engine layer knows no game keys of its own.
struct KnownPrefKey {
  std::string name;
  PrefType type = PrefType::Int;
  std::vector<std::string> values;  ///< for a String key: the values accepted (empty: any)
};

using KnownPrefKeys = std::vector<KnownPrefKey>;

/// The entry for `name`, or null.
inline const KnownPrefKey* findKnownKey(const KnownPrefKeys& keys, const std::string& name) {
  for (const KnownPrefKey& k : keys)
    if (k.name == name) return &k;
  return nullptr;
}

}  // namespace zibbly
