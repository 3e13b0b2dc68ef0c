// Where the game's files are found, and what may be asked of that folder.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "platform/assets/AssetLibrary.hpp"
#include "support/ScratchDir.hpp"

namespace zibbly {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

TEST(AssetLibrary, SearchesTheOverrideThenTheInstallThenTheSourceTree) {
  using Paths = std::vector<fs::path>;
  EXPECT_EQ(AssetLibrary::searchPath("/mine", "/opt/z/bin/"),
            (Paths{"/mine", "/opt/z/share/zibbly", "/opt/z/bin/assets", "/opt/z/assets", "/opt/assets"}));
  // An empty override is no override; a browser build's binary folder is "/",
  // and its packed files sit at /assets.
  const Paths browser = AssetLibrary::searchPath("", "/");
  EXPECT_EQ(browser.front(), "/share/zibbly");
  EXPECT_EQ(browser.at(1), "/assets");

  // The first candidate that holds the marker wins; a folder without it is passed over.
  test::ScratchDir dir;
  fs::create_directories(dir.path() / "empty");
  writeFile(dir.path() / "second" / AssetLibrary::kMarker, "");
  writeFile(dir.path() / "third" / AssetLibrary::kMarker, "");
  EXPECT_EQ(AssetLibrary::findRoot(
                {dir.path() / "missing", dir.path() / "empty", dir.path() / "second", dir.path() / "third"}),
            dir.path() / "second");
  EXPECT_EQ(AssetLibrary::findRoot({dir.path() / "empty"}), std::nullopt);

  // A binary folder's pointer file names a folder, tried right after the
  // install's (a build folder anywhere); a blank one names nothing.
  writeFile(dir.path() / "bin" / AssetLibrary::kBuildPointer, (dir.path() / "second").string() + "\n");
  const Paths pointed = AssetLibrary::searchPath(nullptr, dir.path() / "bin");
  ASSERT_GE(pointed.size(), 2u);
  EXPECT_EQ(pointed[1], dir.path() / "second");
  EXPECT_EQ(AssetLibrary::findRoot(pointed), dir.path() / "second");
  writeFile(dir.path() / "bin" / AssetLibrary::kBuildPointer, "\n");
  EXPECT_EQ(AssetLibrary::searchPath(nullptr, dir.path() / "bin").size(), 4u);

  // The build writes the pointer beside the game: the source tree's assets,
  // whatever the build folder.
  const Paths built = AssetLibrary::searchPath(nullptr, fs::path(ZIBBLY_BINARY).parent_path());
  ASSERT_GE(built.size(), 2u);
  EXPECT_EQ(fs::weakly_canonical(built[1]), fs::weakly_canonical(fs::path(ZIBBLY_TEST_DIR) / ".." / "assets"));

  // The tests run from the build folder and find the source tree's assets
  // the way the game does.
  ASSERT_TRUE(AssetLibrary::standard().found());
  EXPECT_TRUE(AssetLibrary::standard().exists("fonts/DejaVuSans-Bold.ttf"));
}

TEST(AssetLibrary, OpensOnlyFilesInsideItsFolder) {
  test::ScratchDir dir;
  writeFile(dir.path() / "root" / "config" / "game.cfg", "a = 1\n");
  writeFile(dir.path() / "outside.txt", "secret");
  const AssetLibrary lib(dir.path() / "root");
  EXPECT_EQ(lib.read("config/game.cfg"), "a = 1\n");
  EXPECT_TRUE(lib.open("config/game.cfg"));
  for (const char* name : {"../outside.txt", "config/../../outside.txt", "/etc/passwd", "", "config", "nope.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(lib.open(name));
    EXPECT_FALSE(lib.read(name));
    EXPECT_FALSE(lib.exists(name));
  }
  EXPECT_THROW(lib.pathOf("../outside.txt"), AssetError);
  EXPECT_FALSE(AssetLibrary().read("config/game.cfg")) << "no folder: nothing to read";
  try {
    lib.require({"config/game.cfg", "fonts/DejaVuSans.ttf"});
    ADD_FAILURE() << "a missing file passed";
  } catch (const AssetError& e) {
    EXPECT_NE(std::string(e.what()).find((dir.path() / "root" / "fonts" / "DejaVuSans.ttf").string()),
              std::string::npos)
        << e.what();
  }
}

// The real binary: a file missing from its assets, or no assets at all, stop
// the start with exit status 1 and a message naming what is missing.
TEST(AssetLibrary, TheGameWillNotStartWithoutItsFiles) {
  test::ScratchDir dir;
  const fs::path game = AssetLibrary::standard().root();
  fs::copy(game, dir.path() / "assets", fs::copy_options::recursive);
  // Deep enough that no folder it searches is the copy of the assets.
  const fs::path lonely = dir.path() / "a" / "b" / "c" / "zibbly";
  fs::create_directories(lonely.parent_path());
  fs::copy_file(ZIBBLY_BINARY, lonely);
  auto run = [&](const std::string& env, const fs::path& binary) {
    const std::string cmd = "cd '" + dir.path().string() + "' && " + env + " SDL_VIDEODRIVER=dummy '" +
                            binary.string() + "' --headless --frames 2 --prefs :memory: >out.txt 2>err.txt";
    const int status = std::system(cmd.c_str());
    std::ifstream in(dir.path() / "err.txt");
    std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, err);
  };
  const std::string copy = "ZIBBLY_ASSETS='" + (dir.path() / "assets").string() + "'";
  EXPECT_EQ(run(copy, ZIBBLY_BINARY).first, 0) << run(copy, ZIBBLY_BINARY).second;

  struct Case {
    const char* label;
    const char* removed;  // from the copy of the assets
    bool copiedBinary;    // run a copy of the binary that has no assets near it
    std::string mentions;
  };
  const Case cases[] = {
      {"a sprite", "sprites/coin.svg", false, "sprites/coin."},
      {"a sound", "sounds/jump.ogg", false, "jump.ogg"},
      {"the font", "fonts/DejaVuSans-Bold.ttf", false, "DejaVuSans-Bold.ttf"},
      {"every file", "", true, "the game's files are missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (*c.removed) fs::rename(dir.path() / "assets" / c.removed, dir.path() / "aside");
    const auto [status, err] = c.copiedBinary ? run("", lonely) : run(copy, ZIBBLY_BINARY);
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    if (*c.removed) fs::rename(dir.path() / "aside", dir.path() / "assets" / c.removed);
  }

  // The same lonely binary with the build's pointer beside it: a build folder
  // far from the source tree still plays.
  std::ofstream(lonely.parent_path() / AssetLibrary::kBuildPointer) << (dir.path() / "assets").string() << "\n";
  const auto [status, err] = run("", lonely);
  EXPECT_EQ(status, 0) << err;
}

}  // namespace
}  // namespace zibbly
