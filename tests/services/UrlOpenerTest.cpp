// Opening links: only the game's own schemes, the URL handed to the system
// (SDL_OpenURL, which runs xdg-open here) as one argument, never from a
// headless run. Tests put a stand-in xdg-open or a recorder in the way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/GameServices.hpp"
#include "platform/app/UrlOpener.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/prefs/PrefsScratchDir.hpp"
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
  SystemUrlOpener system;
  ASSERT_TRUE(openAllowedUrl(url, system, *t.log));
  EXPECT_EQ(fake.received(), url + "\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

/// Records what it is asked to open.
struct RecordingOpener : UrlOpener {
  std::vector<std::string> opened;
  bool fail = false;
  bool open(const std::string& url, std::string& error) override {
    opened.push_back(url);
    if (fail) error = "no handler";
    return !fail;
  }
};

TEST(UrlOpener, TheGameOpensAllowedLinksOnlyWhenWindowed) {
  const std::string store = "market://details?id=com.zibbly.jumper";
  for (bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "headless" : "windowed");
    prefs_test::ScratchDir dir;
    test::TestEngine t;
    auto recorder = std::make_shared<RecordingOpener>();
    GameServices services(t.engine, dir.path() / "data", GameServices::Options{true, "fill", headless, recorder});
    t.engine.openUrl(store);
    t.engine.openUrl("file:///etc/passwd");
    EXPECT_EQ(recorder->opened, headless ? std::vector<std::string>{} : std::vector<std::string>{store});
    EXPECT_EQ(t.engine.openedUrls().size(), 2u) << "both asked for, whether opened or not";
    EXPECT_EQ(t.logged("opens only market: and https: links"), !headless);
  }
  // A handler that fails is logged; the game goes on.
  prefs_test::ScratchDir dir;
  test::TestEngine t;
  RecordingOpener failing;
  failing.fail = true;
  EXPECT_FALSE(openAllowedUrl(store, failing, *t.log));
  EXPECT_TRUE(t.logged("cannot open " + store + ": no handler"));
}

}  // namespace
}  // namespace zibbly
