/*
 * Turns the words of a preferences command into calls on an already opened store and reports the
 * outcome as an exit code. Results go to one stream and complaints to another, so a script can
 * read the first without filtering. A verb is matched together with its operand count, and
 * whatever matches no pair ends in the usage text. Keys are checked before the store is touched,
 * and a new value is parsed in full before it is written, so a refused request leaves the store as
 * it was.
 */
#include "platform/prefs/PrefsCommand.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <ostream>

#include "platform/core/ControlEscape.hpp"

namespace zibbly {

namespace {

constexpr int kOk = 0;
constexpr int kUsage = 2;
constexpr std::size_t kMaxKeyLength = 64;

constexpr const char* kUsageText =
    "usage: zibbly prefs list\n"
    "       zibbly prefs get KEY\n"
    "       zibbly prefs set KEY VALUE [--force]\n"
    "       zibbly prefs delete KEY\n"
    "       zibbly prefs reset\n";

int usage(std::ostream& err) {
  err << kUsageText;
  return kUsage;
}

/// The reason a key is refused, or nothing when it is fine. '=' is refused
/// because `list` prints `key=value` and must stay readable by a script.
std::optional<std::string> keyProblem(const std::string& key) {
  // Tested first because the loop below would find nothing wrong with an empty key.
  if (key.empty()) return "the key is empty";
  if (key.size() > kMaxKeyLength) {
    return "the key is longer than " + std::to_string(kMaxKeyLength) + " characters";
  }
  for (char c : key) {
    const auto u = static_cast<unsigned char>(c);
    // The lower bound also shuts out the space (0x20), the upper one DEL (0x7f) and each byte of a
    // multi-byte UTF-8 character.
    if (u <= 0x20 || u >= 0x7f) return "the key may hold only visible ASCII characters";
    if (c == '=') return "the key may not contain '='";
  }
  return std::nullopt;
}

/// Checks the key of `verb`; on a bad key writes the reason and returns false.
bool checkKey(const std::string& verb, const std::string& key, std::ostream& err) {
  if (auto problem = keyProblem(key)) {
    err << "zibbly prefs " << verb << ": " << *problem << "\n";
    return false;
  }
  return true;
}

// Puts `last` before the final word and a comma before the other later ones: a, b, c with " or "
// gives "a, b or c". A single word comes back bare, an empty list as an empty string.
std::string joined(const std::vector<std::string>& words, const char* last) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += i + 1 == words.size() ? last : ", ";
    out += words[i];
  }
  return out;
}

// Expects a key that checkKey has passed. A known text key is settled in its own branch; anything
// else, a forced unknown key included, must parse as an integer.
int set(const std::string& key, const std::string& value, PrefStore& store, std::ostream& err,
        const PrefsCommandOptions& options) {
  const KnownPrefKey* known = findKnownKey(options.keys, key);
  if (!known && !options.force) {
    std::vector<std::string> names;
    for (const KnownPrefKey& k : options.keys) names.push_back(k.name);
    std::sort(names.begin(), names.end());
    err << "zibbly prefs set: the game keeps no key \"" << key << "\"; known keys: " << joined(names, ", ")
        << " (--force sets it anyway)\n";
    return kUsage;
  }
  if (known && known->type == PrefType::String) {
    // An empty list of values means that any text is accepted.
    if (known->values.empty() || std::find(known->values.begin(), known->values.end(), value) != known->values.end()) {
      store.setString(key, value);
      return kOk;
    }
    err << "zibbly prefs set: \"" << key << "\" must be " << joined(known->values, " or ") << "\n";
    return kUsage;
  }

  // from_chars takes an optional '-' and decimal digits only: no spaces, no
  // '+', no hex, and it tells "not a number" from "out of range".
  std::int32_t v = 0;
  const char* first = value.data();
  const char* last = first + value.size();
  const auto [end, ec] = std::from_chars(first, last, v);
  if (ec == std::errc::result_out_of_range) {
    err << "zibbly prefs set: " << value << " is outside the 32-bit integer range\n";
    return kUsage;
  }
  // The second test catches trailing text: for "12ab" from_chars succeeds with 12 but stops at the
  // 'a'. An empty value fails the first test.
  if (ec != std::errc{} || end != last) {
    err << "zibbly prefs set: \"" << value << "\" is not a whole number\n";
    return kUsage;
  }
  store.setInt(key, v);
  return kOk;
}

/// Names the stored values of `key` (or of every key, when empty) that the
/// store could not read; true when there was one.
bool tellUnreadable(const PrefStore& store, const std::string& verb, const std::string& key, std::ostream& err) {
  bool any = false;
  for (const UnreadablePref& u : store.unreadable()) {
    // An empty `key` works as a wildcard here; `get` can't trigger it by accident, since checkKey
    // has refused empty keys by then.
    if (!key.empty() && u.key != key) continue;
    err << "zibbly prefs " << verb << ": cannot read \"" << u.key << "\": it " << u.reason << "\n";
    any = true;
  }
  return any;
}

}  // namespace

// Looks at the verb alone, so "set" without operands counts as writing too. A new verb that
// changes the store must be added here as well as in runPrefsCommand.
bool prefsCommandWrites(const std::vector<std::string>& args) {
  return !args.empty() && (args[0] == "set" || args[0] == "delete" || args[0] == "reset");
}

int runPrefsCommand(const std::vector<std::string>& args, PrefStore& store, std::ostream& out, std::ostream& err,
                    const PrefsCommandOptions& options) {
  if (args.empty()) return usage(err);
  auto shown = [&](const std::string& text) { return options.raw ? text : escapeControl(text); };
  const std::string& verb = args[0];
  // Relies on the return above: with no words at all the unsigned subtraction would wrap round.
  const std::size_t operands = args.size() - 1;

  if (verb == "list" && operands == 0) {
    for (const PrefEntry& e : store.entries()) out << shown(e.key) << '=' << shown(e.text()) << '\n';
    // Unreadable values are only reported; the listing still succeeds.
    tellUnreadable(store, verb, {}, err);
    return kOk;
  }
  if (verb == "get" && operands == 1) {
    const std::string& key = args[1];
    if (!checkKey(verb, key, err)) return kUsage;
    for (const PrefEntry& e : store.entries()) {
      if (e.key == key) {
        out << shown(e.text()) << '\n';
        return kOk;
      }
    }
    // Tells a value that is there but unreadable from a key that is absent; both end in the same
    // exit code.
    if (!tellUnreadable(store, verb, key, err)) err << "zibbly prefs get: no key \"" << key << "\"\n";
    return kUsage;
  }
  if (verb == "set" && operands == 2) {
    if (!checkKey(verb, args[1], err)) return kUsage;
    return set(args[1], args[2], store, err, options);
  }
  if (verb == "delete" && operands == 1) {
    const std::string& key = args[1];
    if (!checkKey(verb, key, err)) return kUsage;
    // A key whose value can't be read still counts as present, so that it can be deleted.
    const auto unread = store.unreadable();
    const bool unreadable =
        std::any_of(unread.begin(), unread.end(), [&](const UnreadablePref& u) { return u.key == key; });
    if (!store.has(key) && !unreadable) {
      err << "zibbly prefs delete: no key \"" << key << "\"\n";
      return kUsage;
    }
    store.remove(key);
    return kOk;
  }
  if (verb == "reset" && operands == 0) {
    store.removeAll();
    return kOk;
  }
  return usage(err);
}

}  // namespace zibbly
