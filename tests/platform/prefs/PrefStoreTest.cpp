// The behaviour every preference store shares, run against each backend.
// Where a backend persists, every check is repeated after closing and
// reopening it, so the disk format is held to the same table as the cache.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PrefsScratchDir.hpp"
#include "platform/native/SqlitePrefStore.hpp"
#include "platform/prefs/MemoryPrefStore.hpp"

namespace zibbly {
namespace {

// Runs one set of test bodies over two small adapters that offer the same pair, a `store` pointer
// and a `reopen()`. The fixture owns one adapter and hands out its store by reference; gtest
// builds a new fixture for each test, so no keys carry over between tests. The read test writes a
// whole table of cases into one store, then checks each row before and after `reopen()`. For the
// memory adapter `reopen()` does nothing, so there the second round reads the same object again.
struct MemoryBackend {
  std::unique_ptr<PrefStore> store = std::make_unique<MemoryPrefStore>();
  void reopen() {}
};

struct SqliteBackend {
  // Declared first because `file` is built from it and members are destroyed in reverse order: the
  // store closes before the directory object goes.
  prefs_test::ScratchDir dir;
  std::filesystem::path file = dir.path() / "prefs.sqlite";
  std::unique_ptr<PrefStore> store = SqlitePrefStore::open(file, nullptr);
  void reopen() {
    // Closes the old store before the new one opens. With the assignment alone, `open` would run
    // while the old connection was still there.
    store.reset();
    store = SqlitePrefStore::open(file, nullptr);
  }
};

template <typename Backend>
class PrefStoreTest : public ::testing::Test {
 protected:
  // Fetch this again after `reopen()`: the SQLite adapter destroys the old store, so an earlier
  // reference dangles.
  PrefStore& store() { return *backend_.store; }
  void reopen() { backend_.reopen(); }

  // Keeps the order `entries()` gives, without sorting, so comparing the result checks the order
  // too.
  std::vector<std::string> listed() {
    std::vector<std::string> out;
    for (const PrefEntry& e : store().entries()) out.push_back(e.key + "=" + e.text());
    return out;
  }

 private:
  Backend backend_;
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
TYPED_TEST_SUITE(PrefStoreTest, Backends);

// The defaults the reads below pass, so a wrong-type read is visible as one.
constexpr std::int32_t kIntDef = -1;
// No row of the table writes -1, -1.5 or "def", so a default can't be mistaken for a stored value.
constexpr float kFloatDef = -1.5f;
const std::string kStringDef = "def";

// `write` acts on the row's key; the other fields are what `has` and the three getters must then
// return. A key holds one type at a time, so at most one getter departs from its default: "int"
// expects 7, -1.5 and "def".
struct ReadCase {
  std::string key;
  std::function<void(PrefStore&, const std::string&)> write;
  bool has;
  std::int32_t i;
  float f;
  std::string s;
};

// The text with a NUL inside is built with an explicit length of 5 (a, NUL, b and the two bytes of
// é), as a plain literal would stop at the NUL.
std::vector<ReadCase> readCases() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  return {
      {"missing", [](PrefStore&, const std::string&) {}, false, kIntDef, kFloatDef, kStringDef},
      {"int", [](PrefStore& p, const std::string& k) { p.setInt(k, 7); }, true, 7, kFloatDef, kStringDef},
      {"int.min", [](PrefStore& p, const std::string& k) { p.setInt(k, INT32_MIN); }, true, INT32_MIN, kFloatDef,
       kStringDef},
      {"int.max", [](PrefStore& p, const std::string& k) { p.setInt(k, INT32_MAX); }, true, INT32_MAX, kFloatDef,
       kStringDef},
      {"int.zero", [](PrefStore& p, const std::string& k) { p.setInt(k, 0); }, true, 0, kFloatDef, kStringDef},
      {"float", [](PrefStore& p, const std::string& k) { p.setFloat(k, 0.1f); }, true, kIntDef, 0.1f, kStringDef},
      {"float.nan", [nan](PrefStore& p, const std::string& k) { p.setFloat(k, nan); }, true, kIntDef, nan, kStringDef},
      {"string", [](PrefStore& p, const std::string& k) { p.setString(k, "Brindak"); }, true, kIntDef, kFloatDef,
       "Brindak"},
      // An empty string is a value, not a missing key.
      {"string.empty", [](PrefStore& p, const std::string& k) { p.setString(k, ""); }, true, kIntDef, kFloatDef, ""},
      {"string.nul-utf8", [](PrefStore& p, const std::string& k) { p.setString(k, std::string("a\0b\xc3\xa9", 5)); },
       true, kIntDef, kFloatDef, std::string("a\0b\xc3\xa9", 5)},
      {"int.then-string",
       [](PrefStore& p, const std::string& k) {
         p.setInt(k, 3);
         // The second set must replace the type as well as the value, so `getInt` is back to -1
         // here.
         p.setString(k, "x");
       },
       true, kIntDef, kFloatDef, "x"},
      {"string.then-int",
       [](PrefStore& p, const std::string& k) {
         p.setString(k, "x");
         p.setInt(k, 3);
       },
       true, 3, kFloatDef, kStringDef},
      {"int.removed",
       [](PrefStore& p, const std::string& k) {
         p.setInt(k, 3);
         p.remove(k);
       },
       false, kIntDef, kFloatDef, kStringDef},
  };
}

void expectReads(const PrefStore& store, const ReadCase& c) {
  SCOPED_TRACE(c.key);
  EXPECT_EQ(store.has(c.key), c.has);
  EXPECT_EQ(store.getInt(c.key, kIntDef), c.i);
  const float f = store.getFloat(c.key, kFloatDef);
  // NaN is unequal to itself, so `EXPECT_EQ` would fail even on a correct read.
  if (std::isnan(c.f)) {
    EXPECT_TRUE(std::isnan(f)) << f;
  } else {
    EXPECT_EQ(f, c.f);  // exact: a float must come back bit for bit
  }
  EXPECT_EQ(store.getString(c.key, kStringDef), c.s);
}

TYPED_TEST(PrefStoreTest, TypedReadsGiveTheValueOrTheDefault) {
  const auto cases = readCases();
  // Every write is done before the first read, so a write that disturbs another row's key shows
  // up. This needs the keys in the table to be distinct.
  for (const auto& c : cases) c.write(this->store(), c.key);
  for (const auto& c : cases) expectReads(this->store(), c);
  this->reopen();
  for (const auto& c : cases) expectReads(this->store(), c);
}

TYPED_TEST(PrefStoreTest, FreshStoreReadsZeroAndEmpty) {
  EXPECT_EQ(this->store().getInt("best"), 0);
  EXPECT_EQ(this->store().getFloat("best"), 0.0f);
  EXPECT_EQ(this->store().getString("Vote"), "");
  EXPECT_TRUE(this->store().entries().empty());
}

TYPED_TEST(PrefStoreTest, EntriesAreSortedAndFollowRemovals) {
  PrefStore& s = this->store();
  s.setInt("coins", 3);
  s.setInt("b", 1);
  s.setString("Vote", "NA");
  s.setFloat("a", 0.5f);
  s.remove("b");
  s.remove("never-set");  // not an error
  // Upper case sorts before lower case in byte order, so "Vote" precedes "a".
  const std::vector<std::string> expected = {"Vote=NA", "a=0.5", "coins=3"};
  EXPECT_EQ(this->listed(), expected);
  this->reopen();
  EXPECT_EQ(this->listed(), expected);

  // Goes through `store()` because `s` may refer to the store that `reopen()` destroyed.
  this->store().removeAll();
  EXPECT_TRUE(this->store().entries().empty());
  EXPECT_FALSE(this->store().has("coins"));
  this->reopen();
  EXPECT_TRUE(this->store().entries().empty());

  this->store().setInt("coins", 4);  // the store still works after a reset
  this->reopen();
  EXPECT_EQ(this->store().getInt("coins"), 4);
}

TEST(PrefEntryTest, TextOfEachType) {
  // The extra parentheses keep the macro from splitting its argument at the commas inside the
  // braces.
  EXPECT_EQ((PrefEntry{"k", PrefType::Int, -42, 0, {}}.text()), "-42");
  // The shortest text that reads back as the same float, not "0.100000".
  EXPECT_EQ((PrefEntry{"k", PrefType::Float, 0, 0.1f, {}}.text()), "0.1");
  EXPECT_EQ((PrefEntry{"k", PrefType::String, 0, 0, "Ostrel"}.text()), "Ostrel");
}

}  // namespace
}  // namespace zibbly
