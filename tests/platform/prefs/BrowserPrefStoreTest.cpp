// The browser build's store over a stand-in for window.localStorage: what a
// page reload or a closed tab keeps, and what a refusing browser does.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/prefs/BrowserPrefStore.hpp"

namespace zibbly {
namespace {

/// localStorage as a map that outlives the stores (the browser's profile),
/// with the refusals a browser can make.
struct FakeBrowser {
  std::map<std::string, std::string> items;
  bool refuseReads = false;
  bool refuseWrites = false;
};

class FakeStorage : public StringStorage {
 public:
  explicit FakeStorage(FakeBrowser& b) : b_(b) {}
  std::optional<Items> items(const std::string& prefix) override {
    if (b_.refuseReads) return std::nullopt;
    Items out;
    for (const auto& [k, v] : b_.items)
      if (k.compare(0, prefix.size(), prefix) == 0) out.emplace_back(k.substr(prefix.size()), v);
    return out;
  }
  bool set(const std::string& key, const std::string& value) override {
    if (b_.refuseWrites) return false;
    b_.items[key] = value;
    return true;
  }
  bool remove(const std::string& key) override {
    if (b_.refuseWrites) return false;
    b_.items.erase(key);
    return true;
  }

 private:
  FakeBrowser& b_;
};

struct Opened {
  std::unique_ptr<BrowserPrefStore> store;
  int notices = 0;
};

std::unique_ptr<Opened> open(FakeBrowser& b, const std::string& name = "prefs",
                             BrowserPrefStore::Access access = BrowserPrefStore::Access::ReadWrite) {
  auto o = std::make_unique<Opened>();
  Opened* raw = o.get();
  o->store = std::make_unique<BrowserPrefStore>(
      std::make_unique<FakeStorage>(b), name, nullptr, [raw] { ++raw->notices; }, access);
  return o;
}

TEST(BrowserPrefStoreTest, EveryWriteIsThereAfterAReload) {
  FakeBrowser browser;
  {
    auto o = open(browser);
    o->store->setInt("coins", 62);
    o->store->setFloat("volume", 0.3f);
    o->store->setString("player", "P1 \"egg\":x");
    o->store->setInt("gone", 1);
    o->store->remove("gone");
    o->store->setInt("coins", 95);  // replaces
    EXPECT_FALSE(o->store->readOnly());
  }
  // Nothing is saved at close: each write is already in the browser's storage.
  auto o = open(browser);
  EXPECT_EQ(o->store->getInt("coins"), 95);
  EXPECT_EQ(o->store->getFloat("volume"), 0.3f);
  EXPECT_EQ(o->store->getString("player"), "P1 \"egg\":x");
  EXPECT_FALSE(o->store->has("gone"));
  EXPECT_EQ(o->store->entries().size(), 3u);
  EXPECT_EQ(o->notices, 0);

  // Another store name and other sites' items are neither read nor reset.
  browser.items["other"] = "i:5";
  auto other = open(browser, "tests/a.sqlite");
  EXPECT_TRUE(other->store->entries().empty());
  other->store->setInt("coins", 1);
  o->store->removeAll();
  EXPECT_EQ(open(browser, "tests/a.sqlite")->store->getInt("coins"), 1);
  EXPECT_EQ(browser.items.count("other"), 1u);
  EXPECT_TRUE(open(browser)->store->entries().empty());
}

TEST(BrowserPrefStoreTest, ItemsTheGameCannotReadAreListedAndKept) {
  FakeBrowser browser;
  browser.items = {{"zibbly:prefs:coins", "i:12"},         {"zibbly:prefs:bad", "i:12x"},
                   {"zibbly:prefs:huge", "i:99999999999"}, {"zibbly:prefs:vol", "f:0.5"},
                   {"zibbly:prefs:untyped", "hello"},      {"zibbly:prefs:empty", "s:"}};
  // The write check's item, left by a tab closed between its write and its
  // removal: neither a value nor an unreadable item.
  browser.items["zibbly:prefs:\x01probe"] = "";
  auto o = open(browser);
  EXPECT_EQ(o->store->getInt("coins"), 12);
  EXPECT_EQ(o->store->getFloat("vol"), 0.5f);
  EXPECT_TRUE(o->store->has("empty"));
  EXPECT_FALSE(o->store->has("bad"));
  EXPECT_FALSE(o->store->has("huge"));
  EXPECT_FALSE(o->store->has("untyped"));
  EXPECT_FALSE(o->store->has("\x01probe"));
  EXPECT_EQ(browser.items.at("zibbly:prefs:bad"), "i:12x");
  // Listed by key, so the game's key guard keeps them and `prefs` names them.
  const auto unread = o->store->unreadable();
  ASSERT_EQ(unread.size(), 3u);
  EXPECT_EQ(unread[0].key, "bad");
  EXPECT_EQ(unread[1].key, "huge");
  EXPECT_EQ(unread[1].reason, "holds 99999999999, beyond 32 bits");
  EXPECT_EQ(unread[2].key, "untyped");
  // A write of the key replaces the item, which is then no longer unread.
  o->store->setInt("huge", 7);
  EXPECT_EQ(browser.items.at("zibbly:prefs:huge"), "i:7");
  EXPECT_EQ(o->store->unreadable().size(), 2u);
  o->store->removeAll();
  EXPECT_TRUE(o->store->unreadable().empty());
  EXPECT_TRUE(browser.items.empty());
}

TEST(BrowserPrefStoreTest, AStoreAnotherTabHoldsIsReadAndNeverWritten) {
  FakeBrowser browser;
  browser.items = {{"zibbly:prefs:Coins", "i:500"}};
  auto second = open(browser, "prefs", BrowserPrefStore::Access::ReadOnly);
  EXPECT_EQ(second->store->getInt("Coins"), 500);
  EXPECT_TRUE(second->store->readOnly()) << "the menu says progress is not kept";
  EXPECT_EQ(second->notices, 0) << "the opener says why, not the storage";
  // The first tab earns coins meanwhile; the second one's run ends.
  browser.items["zibbly:prefs:Coins"] = "i:800";
  second->store->setInt("Coins", 530);
  second->store->remove("Coins");
  second->store->removeAll();
  EXPECT_EQ(browser.items, (std::map<std::string, std::string>{{"zibbly:prefs:Coins", "i:800"}}));
  EXPECT_EQ(second->store->failedWrites(), 3u);
}

TEST(BrowserPrefStoreTest, ARefusingBrowserPlaysOnInMemoryAndSaysSoOnce) {
  // Private mode: storage cannot even be read.
  {
    FakeBrowser browser;
    browser.refuseReads = true;
    browser.refuseWrites = true;
    auto o = open(browser);
    EXPECT_TRUE(o->store->readOnly()) << "the menu says progress is not kept";
    EXPECT_EQ(o->notices, 1);
    o->store->setInt("coins", 3);
    EXPECT_EQ(o->store->getInt("coins"), 3);
    EXPECT_EQ(o->notices, 1);
  }
  // Readable but full: what was saved is shown, new progress stays in memory.
  {
    FakeBrowser browser;
    browser.items["zibbly:prefs:coins"] = "i:40";
    browser.refuseWrites = true;
    auto o = open(browser);
    EXPECT_TRUE(o->store->readOnly());
    EXPECT_EQ(o->store->getInt("coins"), 40);
    EXPECT_EQ(o->notices, 1);
  }
  // The quota runs out during play, and room is made again: what was refused
  // meanwhile goes with the next write.
  {
    FakeBrowser browser;
    auto o = open(browser);
    o->store->setInt("coins", 1);
    EXPECT_FALSE(o->store->readOnly());
    browser.refuseWrites = true;
    o->store->setInt("coins", 2);
    o->store->setInt("coins", 3);
    o->store->setInt("bestScore", 40);
    EXPECT_EQ(o->store->getInt("coins"), 3);
    EXPECT_EQ(o->store->failedWrites(), 3u);
    EXPECT_EQ(o->notices, 1);
    EXPECT_EQ(browser.items.at("zibbly:prefs:coins"), "i:1");
    EXPECT_TRUE(o->store->readOnly());
    EXPECT_EQ(o->store->unsavedKeys(), (std::vector<std::string>{"bestScore", "coins"}));
    browser.refuseWrites = false;
    o->store->setInt("msfx", 0);
    EXPECT_FALSE(o->store->readOnly());
    EXPECT_EQ(browser.items,
              (std::map<std::string, std::string>{
                  {"zibbly:prefs:bestScore", "i:40"}, {"zibbly:prefs:coins", "i:3"}, {"zibbly:prefs:msfx", "i:0"}}));
  }
}

/// A storage whose page is closed after `writesLeft` more writes: every
/// later write is lost, as if the tab had gone.
class ClosingStorage : public FakeStorage {
 public:
  ClosingStorage(FakeBrowser& b, int writesLeft) : FakeStorage(b), left_(writesLeft) {}
  bool set(const std::string& key, const std::string& value) override {
    return left_-- > 0 && FakeStorage::set(key, value);
  }
  bool remove(const std::string& key) override { return left_-- > 0 && FakeStorage::remove(key); }

 private:
  int left_;
};

// The storage has no transactions: a page closed between the keys of one
// commit leaves its journal, and the next open finishes it. A purchase is
// whole or not there, wherever the page was closed.
TEST(BrowserPrefStoreTest, ACommitCutShortByAClosedPageIsFinishedAtTheNextOpen) {
  // The open's write check takes two writes; then the journal, the two
  // keys, and the journal's removal.
  for (int writes = 2; writes <= 6; ++writes) {
    SCOPED_TRACE(writes);
    FakeBrowser browser;
    browser.items = {{"zibbly:prefs:coins", "i:5000"}, {"zibbly:prefs:up2", "i:0"}};
    {
      BrowserPrefStore page(std::make_unique<ClosingStorage>(browser, writes), "prefs", nullptr);
      page.commit(PrefWrites().setInt("coins", 0).setInt("up2", 1));
    }
    auto next = open(browser);
    const bool bought = next->store->getInt("up2") == 1;
    EXPECT_EQ(next->store->getInt("coins"), bought ? 0 : 5000);
    EXPECT_EQ(bought, writes > 2) << "once the journal is written, the purchase is made";
    EXPECT_EQ(browser.items.count("zibbly:prefs:\x01commit"), 0u) << "finished and gone";
    EXPECT_FALSE(next->store->readOnly());
  }
}

}  // namespace
}  // namespace zibbly
