// `zibbly prefs ...` as a table: each case starts from the same small store
// and states the exit status, what is printed, and what the store holds after.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/prefs/MemoryPrefStore.hpp"
#include "platform/prefs/PrefsCommand.hpp"

namespace zibbly {
namespace {

// Each row's arguments go to runPrefsCommand() with a newly filled MemoryPrefStore, so rows cannot
// affect one another. Accepted rows expect status 0 and an empty stderr; refused rows expect
// status 2, an empty stdout and an unchanged store. The final contents are read back through the
// `list` command by listOf(). That output looks the same for a text and an integer, so a second
// test checks the stored types with the getters.
struct CommandCase {
  std::vector<std::string> args;
  int status;
  std::string out;         // exact stdout
  std::string errHas;      // a piece of stderr ("" means stderr must be empty)
  std::string storeAfter;  // the store as `list` prints it afterwards
  // Last and defaulted, so only the rows that need it have to name it.
  bool force = false;      // --force
};

// The keys this table's game keeps.
const KnownPrefKeys kKeys = {{"coins", PrefType::Int, {}},
                             {"best", PrefType::Int, {}},
                             {"audio", PrefType::Int, {}},
                             {"upx", PrefType::Int, {}},
                             {"Vote", PrefType::String, {"Ostrel", "Brindak", "NA"}}};

// Must match what `list` prints for the three values EachCommandAndEachRefusal sets. Uppercase
// sorts before lowercase, so Vote leads although coins is the first key in kKeys.
constexpr const char* kStart = "Vote=NA\ncoins=120\nupx=1\n";
// This and k65 sit on either side of the key length limit: 64 characters are accepted with
// --force, 65 are refused. The parentheses select the count constructor; braces would give a
// two-character string.
const std::string k64(64, 'k');
const std::string k65(65, 'k');

// The integer rows sit on the 32-bit edges: 2147483647 is stored, 2147483648 is refused.
// 99999999999999999999 does not fit 64 bits either and must still get the range message, not wrap
// to some smaller number. "12abc" and " 5" show that the whole argument has to be the number, with
// nothing before or after it.
std::vector<CommandCase> commandCases() {
  return {
      // list
      {{"list"}, 0, kStart, "", kStart},
      {{"list", "extra"}, 2, "", "usage:", kStart},
      // get
      {{"get", "coins"}, 0, "120\n", "", kStart},
      {{"get", "Vote"}, 0, "NA\n", "", kStart},
      {{"get", "best"}, 2, "", "no key \"best\"", kStart},
      {{"get"}, 2, "", "usage:", kStart},
      {{"get", "a", "b"}, 2, "", "usage:", kStart},
      // set: integers
      {{"set", "coins", "7"}, 0, "", "", "Vote=NA\ncoins=7\nupx=1\n"},
      {{"set", "best", "-2147483648"}, 0, "", "", "Vote=NA\nbest=-2147483648\ncoins=120\nupx=1\n"},
      {{"set", "best", "2147483647"}, 0, "", "", "Vote=NA\nbest=2147483647\ncoins=120\nupx=1\n"},
      {{"set", "coins", "2147483648"}, 2, "", "32-bit", kStart},
      {{"set", "coins", "-2147483649"}, 2, "", "32-bit", kStart},
      {{"set", "coins", "99999999999999999999"}, 2, "", "32-bit", kStart},
      {{"set", "coins", "12abc"}, 2, "", "not a whole number", kStart},
      {{"set", "coins", "1.5"}, 2, "", "not a whole number", kStart},
      {{"set", "coins", ""}, 2, "", "not a whole number", kStart},
      {{"set", "coins", " 5"}, 2, "", "not a whole number", kStart},
      {{"set", "coins", "+5"}, 2, "", "not a whole number", kStart},
      {{"set", "coins", "0x10"}, 2, "", "not a whole number", kStart},
      {{"set", "coins", "-"}, 2, "", "not a whole number", kStart},
      // set: the one text key
      {{"set", "Vote", "Ostrel"}, 0, "", "", "Vote=Ostrel\ncoins=120\nupx=1\n"},
      {{"set", "Vote", "Brindak"}, 0, "", "", "Vote=Brindak\ncoins=120\nupx=1\n"},
      {{"set", "Vote", "ostrel"}, 2, "", "Ostrel, Brindak or NA", kStart},
      {{"set", "Vote", "1"}, 2, "", "Ostrel, Brindak or NA", kStart},
      // set: keys the game does not keep only with --force, as integers
      {{"set", "coinz", "1"}, 2, "", "no key \"coinz\"; known keys: Vote, audio, best, coins, upx (--force", kStart},
      {{"set", "coinz", "1"}, 0, "", "", "Vote=NA\ncoins=120\ncoinz=1\nupx=1\n", true},
      {{"set", "coinz", "x"}, 2, "", "not a whole number", kStart, true},
      // set: keys
      {{"set", k64, "1"}, 0, "", "", "Vote=NA\ncoins=120\n" + k64 + "=1\nupx=1\n", true},
      {{"set", k65, "1"}, 2, "", "longer than 64", kStart},
      {{"set", "", "1"}, 2, "", "empty", kStart},
      {{"set", "a=b", "1"}, 2, "", "'='", kStart},
      {{"set", "two words", "1"}, 2, "", "visible ASCII", kStart},
      {{"set", "tab\tkey", "1"}, 2, "", "visible ASCII", kStart},
      {{"set", "new\nline", "1"}, 2, "", "visible ASCII", kStart},
      {{"set", "caf\xc3\xa9", "1"}, 2, "", "visible ASCII", kStart},
      {{"set", "coins"}, 2, "", "usage:", kStart},
      {{"set", "coins", "1", "2"}, 2, "", "usage:", kStart},
      // delete
      {{"delete", "upx"}, 0, "", "", "Vote=NA\ncoins=120\n"},
      {{"delete", "best"}, 2, "", "no key \"best\"", kStart},
      {{"delete", ""}, 2, "", "empty", kStart},
      {{"delete"}, 2, "", "usage:", kStart},
      // reset
      {{"reset"}, 0, "", "", ""},
      {{"reset", "now"}, 2, "", "usage:", kStart},
      // no such command
      {{}, 2, "", "usage:", kStart},
      {{"remove", "coins"}, 2, "", "usage:", kStart},
      {{"LIST"}, 2, "", "usage:", kStart},
  };
}

std::string listOf(PrefStore& store) {
  // Separate streams keep this listing out of the output being checked for the command under test.
  std::ostringstream out, err;
  runPrefsCommand({"list"}, store, out, err, {kKeys, false});
  return out.str();
}

TEST(PrefsCommandTest, EachCommandAndEachRefusal) {
  for (const CommandCase& c : commandCases()) {
    // Brackets make empty and padded arguments visible in a failure: a forced set of coinz to x is
    // traced as --force[set][coinz][x], and an empty value shows as [].
    std::string name = c.force ? "--force" : "";
    for (const auto& a : c.args) name += "[" + a + "]";
    SCOPED_TRACE(name);

    MemoryPrefStore store;
    // Filled through the setters, not through `set`, so the starting state does not depend on the
    // command being tested.
    store.setString("Vote", "NA");
    store.setInt("coins", 120);
    store.setInt("upx", 1);
    std::ostringstream out, err;

    EXPECT_EQ(runPrefsCommand(c.args, store, out, err, {kKeys, c.force}), c.status);
    // Compared whole, final newline included: `get coins` must print "120\n".
    EXPECT_EQ(out.str(), c.out);
    // An empty piece is found in every string, so the search below would pass whatever was
    // printed; these rows need an exact comparison instead.
    if (c.errHas.empty()) {
      EXPECT_EQ(err.str(), "");
    } else {
      EXPECT_NE(err.str().find(c.errHas), std::string::npos) << err.str();
    }
    // Checked for refusals too, which catches a command that reports an error after it has already
    // changed the store.
    EXPECT_EQ(listOf(store), c.storeAfter);
  }
}

TEST(PrefsCommandTest, SetStoresVoteAsTextAndNumbersAsIntegers) {
  MemoryPrefStore store;
  std::ostringstream out, err;
  // ASSERT rather than EXPECT, because the reads below mean nothing if a set was refused.
  ASSERT_EQ(runPrefsCommand({"set", "Vote", "NA"}, store, out, err, {kKeys, false}), 0);
  ASSERT_EQ(runPrefsCommand({"set", "audio", "0"}, store, out, err, {kKeys, false}), 0);
  EXPECT_EQ(store.getString("Vote", "?"), "NA");
  // Zero is also what getInt() returns by default for a missing key, so has() and the explicit
  // default of -1 are needed to tell a stored 0 from no value.
  EXPECT_TRUE(store.has("audio"));
  EXPECT_EQ(store.getInt("audio", -1), 0);
  // Had "0" been kept as text, this would return "0"; getting the default back shows the value is
  // not a string.
  EXPECT_EQ(store.getString("audio", "?"), "?");
}

// What the store holds is printed so it cannot drive the terminal: a text
// that clears the screen, sets the clipboard (OSC 52), or paints a fake value
// over the line with a carriage return comes out written out; --raw prints
// it as it is stored.
TEST(PrefsCommandTest, ListingWritesOutControlCharactersUnlessRaw) {
  MemoryPrefStore store;
  store.setString("Vote", "\x1b[2J\x1b]52;c;ZXZpbA==\x07");
  store.setString("note", "12\rcoins=999999");
  store.setString("k\x1b[1m",
                  "\xc2\x9b"
                  "5m");  // a C1 control
  struct Case {
    std::vector<std::string> args;
    bool raw;
    std::string out;
  };
  const Case cases[] = {
      {{"list"}, false, "Vote=\\x1b[2J\\x1b]52;c;ZXZpbA==\\x07\nk\\x1b[1m=\\u009b5m\nnote=12\\rcoins=999999\n"},
      {{"get", "note"}, false, "12\\rcoins=999999\n"},
      {{"list"},
       true,
       "Vote=\x1b[2J\x1b]52;c;ZXZpbA==\x07\nk\x1b[1m=\xc2\x9b"
       "5m\nnote=12\rcoins=999999\n"},
      {{"get", "Vote"}, true, "\x1b[2J\x1b]52;c;ZXZpbA==\x07\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.raw ? " --raw" : ""));
    std::ostringstream out, err;
    PrefsCommandOptions options{kKeys, false};
    options.raw = c.raw;
    EXPECT_EQ(runPrefsCommand(c.args, store, out, err, options), 0) << err.str();
    EXPECT_EQ(out.str(), c.out);
  }
}

}  // namespace
}  // namespace zibbly
