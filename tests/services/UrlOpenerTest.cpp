// The system URL handler: only the game's own schemes, the URL handed to
// xdg-open as one argument, and never from a headless run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/Engine.hpp"
#include "platform/prefs/PrefsScratchDir.hpp"
#include "scene/GameServices.hpp"
#include "support/TestEngine.hpp"

namespace zibbly {
namespace {

TEST(UrlOpener, OnlyTheGamesSchemesInOnePiece) {
  struct Case {
    std::string url;
    bool openable;
  };
  const Case cases[] = {
      {"market://details?id=com.zibbly.jumper", true},
      {"https://play.google.com/store/apps/dev?id=Zibbly+Games", true},
      {"HTTPS://example.com/", true},
      {"http://example.com/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"-https://example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--help", false},
      {"https:", false},
      {"https:example.com", false},
      {"market:", false},
      {"", false},
      {"https://example.com/" + std::string(3000, 'a'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(isOpenableUrl(c.url), c.openable) << c.url;
}

/// A stand-in xdg-open on PATH that writes its arguments, one a line.
struct FakeXdgOpen {
  prefs_test::ScratchDir dir;
  std::filesystem::path args = dir.path() / "args.txt";
  std::string savedPath;

  FakeXdgOpen() {
    const auto bin = dir.path() / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << args.string()
                                    << ".part'\nmv '" << args.string() << ".part' '" << args.string() << "'\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    if (const char* p = std::getenv("PATH")) savedPath = p;
    ::setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
  }
  ~FakeXdgOpen() { ::setenv("PATH", savedPath.c_str(), 1); }
  /// What the program received, once it has run (empty if it did not within `ms`).
  std::string received(int ms = 3000) const {
    for (int i = 0; i < ms / 10 && !std::filesystem::exists(args); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(args);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST(UrlOpener, TheUrlReachesXdgOpenAsOneArgumentWithoutAShell) {
  FakeXdgOpen fake;
  const std::string url = "https://example.com/?a=1&b=$(touch${IFS}pwned);`id`";
  test::TestEngine t;
  ASSERT_TRUE(openUrlWithSystem(url, *t.log));
  EXPECT_EQ(fake.received(), url + "\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(openUrlWithSystem("file:///etc/passwd", *t.log));
  EXPECT_TRUE(t.logged("opens only market: and https: links"));
}

TEST(UrlOpener, AHeadlessRunNeverStartsABrowser) {
  for (bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "headless" : "windowed");
    FakeXdgOpen fake;
    test::TestEngine t;
    GameServices services(t.engine, fake.dir.path() / "data", GameServices::Options{true, "fill", headless});
    t.engine.openUrl("market://details?id=com.zibbly.jumper");
    EXPECT_EQ(fake.received(headless ? 300 : 3000), headless ? "" : "market://details?id=com.zibbly.jumper\n");
    EXPECT_EQ(t.engine.openedUrls().size(), 1u);
  }
}

}  // namespace
}  // namespace zibbly
