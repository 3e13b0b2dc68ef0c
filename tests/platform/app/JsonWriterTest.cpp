// The run report's JSON: its shape, its numbers, and valid UTF-8 whatever
// bytes the store holds.

#include <gtest/gtest.h>

#include <limits>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "e2e/E2eHarness.hpp"
#include "platform/app/JsonWriter.hpp"
#include "platform/native/SqlitePrefStore.hpp"

namespace zibbly {
namespace {

TEST(JsonWriter, WritesNestedObjectsInOrderWithReportNumbers) {
  JsonWriter w;
  w.beginObject();
  w.key("frames").value(3);
  w.key("time").value(0.1f);  // float noise is not written
  w.key("big").value(1234567.0);
  w.key("nan").value(std::numeric_limits<double>::quiet_NaN());
  w.key("ads").beginObject();
  w.key("mode").value("fill");
  w.key("shown").value(false);
  w.endObject();
  w.key("frames").value(4);  // a repeated key keeps its place
  w.key("text").value(std::string("tab\there \"quoted\"\n"));
  w.endObject();
  EXPECT_EQ(w.str(), R"({"frames":4,"time":0.1,"big":1234570.0,"nan":null,"ads":{"mode":"fill","shown":false},)"
                     R"("text":"tab\there \"quoted\"\n"})");
}

TEST(JsonWriter, BytesThatAreNotUtf8ComeOutReplaced) {
  JsonWriter w;
  w.beginObject();
  w.key(std::string("k\xff")).value(std::string("caf\xc3 \xe2\x82"));
  w.key("ok").value("caf\xc3\xa9");
  w.endObject();
  const auto parsed = nlohmann::json::parse(w.str());  // throws on invalid UTF-8
  EXPECT_EQ(parsed.at("k\xef\xbf\xbd"), "caf\xef\xbf\xbd \xef\xbf\xbd");
  EXPECT_EQ(parsed.at("ok"), "caf\xc3\xa9");
}

// The same through the game: a store key and value holding stray bytes.
TEST(JsonWriter, TheReportOfAStoreWithStrayBytesIsValidJson) {
  e2e::GameRun g;
  {
    // The command line refuses such a key; a damaged or foreign store can still hold one.
    auto store = SqlitePrefStore::open(g.prefsFile(), spdlog::default_logger());
    store->setString("\xfe\xff", "a\x80z");
  }
  ASSERT_EQ(g.run("--headless --frames 2 --report --prefs " + g.prefsFile().string()), 0) << g.err();
  const nlohmann::json report = g.report();
  ASSERT_FALSE(report.is_discarded()) << g.out();
  EXPECT_EQ(report.at("prefs").at("\xef\xbf\xbd\xef\xbf\xbd"), "a\xef\xbf\xbdz");
  EXPECT_EQ(report.at("frames"), 2);
}

}  // namespace
}  // namespace zibbly
