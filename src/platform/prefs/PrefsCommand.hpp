#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/prefs/PrefStore.hpp"

namespace zibbly {

/// Runs `zibbly prefs ...` against a store. `args` are the words after
/// "prefs" with the store options already taken out:
///   list               every key as `key=value`, sorted, nothing else on `out`
///   get KEY            the value; a missing key is an error
///   set KEY VALUE      a 32-bit decimal integer, or for "Vote" one of
///                      "Ostrel", "Brindak", "NA" (stored as text)
///   delete KEY         a missing key is an error
///   reset              removes every key
/// Keys are 1 to 64 visible ASCII characters other than '='.
/// Returns 0 on success and 2 on a usage error or a refused request, with
/// the reason on `err`.
int runPrefsCommand(const std::vector<std::string>& args, PrefStore& store, std::ostream& out, std::ostream& err);

}  // namespace zibbly
