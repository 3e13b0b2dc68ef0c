#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/prefs/KnownPrefKeys.hpp"
#include "platform/prefs/PrefStore.hpp"

namespace zibbly {

/// What `zibbly prefs` knows beyond its words.
struct PrefsCommandOptions {
  /// The keys the game keeps: `set` takes only these (with their types and,
  /// for a text key, its values).
  KnownPrefKeys keys;
  /// `set` also takes a key the game does not keep, as an integer.
  bool force = false;
  /// `list` and `get` print keys and values as they are stored; otherwise
  /// their control characters are written out (escapeControl), so a stored
  /// text cannot clear the terminal, set its clipboard or fake a line.
  bool raw = false;
};

/// Runs `zibbly prefs ...` against a store. `args` are the words after
/// "prefs" with the store options already taken out:
///   list               every key as `key=value`, sorted, nothing else on `out`
///   get KEY            the value; a missing key is an error
///   set KEY VALUE      a known key: a 32-bit decimal integer, or for a text
///                      key one of its values; an unknown key only with force
///   delete KEY         a missing key is an error
///   reset              removes every key
/// Keys are 1 to 64 visible ASCII characters other than '='. Values the
/// store could not read are named on `err` by `list` and `get`.
/// Returns 0 on success and 2 on a usage error or a refused request, with
/// the reason on `err`.
int runPrefsCommand(const std::vector<std::string>& args, PrefStore& store, std::ostream& out, std::ostream& err,
                    const PrefsCommandOptions& options);

/// True when the command would change the store (set, delete, reset).
bool prefsCommandWrites(const std::vector<std::string>& args);

}  // namespace zibbly
