// Where the game's files are found, and what may be asked of that folder.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <functional>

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

// The real binary: a file missing from its assets, one that is no file (a
// pipe that would block the start, a link to a device that never ends) or
// one far too large, or no assets at all, stop the start with exit status 1
// and a message naming the file and what is wrong with it.
TEST(AssetLibrary, TheGameWillNotStartWithoutItsFiles) {
  test::ScratchDir dir;
  const fs::path game = AssetLibrary::standard().root();
  fs::copy(game, dir.path() / "assets", fs::copy_options::recursive);
  // Deep enough that no folder it searches is the copy of the assets.
  const fs::path lonely = dir.path() / "a" / "b" / "c" / "zibbly";
  fs::create_directories(lonely.parent_path());
  fs::copy_file(ZIBBLY_BINARY, lonely);
  auto run = [&](const std::string& env, const fs::path& binary) {
    // The time limit only ends a start that hangs (the pipe's failure).
    const std::string cmd = "cd '" + dir.path().string() + "' && " + env + " SDL_VIDEODRIVER=dummy timeout 60 '" +
                            binary.string() + "' --headless --frames 2 --prefs :memory: >out.txt 2>err.txt";
    const int status = std::system(cmd.c_str());
    std::ifstream in(dir.path() / "err.txt");
    std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, err);
  };
  const std::string copy = "ZIBBLY_ASSETS='" + (dir.path() / "assets").string() + "'";
  EXPECT_EQ(run(copy, ZIBBLY_BINARY).first, 0) << run(copy, ZIBBLY_BINARY).second;

  using Make = std::function<void(const fs::path&)>;
  const Make gone = [](const fs::path&) {};
  const Make pipe = [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); };
  const Make endless = [](const fs::path& p) { fs::create_symlink("/dev/zero", p); };
  const Make huge = [](const fs::path& p) {
    std::ofstream(p).close();
    fs::resize_file(p, static_cast<std::uintmax_t>(AssetLibrary::kMaxFileBytes) + 1);  // sparse: no disk used
  };
  struct Case {
    const char* label;
    const char* file;  // in the copy of the assets; empty: the whole folder
    Make put;          // what takes its place
    std::string mentions;
  };
  const Case cases[] = {
      {"a missing sprite", "sprites/coin.svg", gone, "sprites/coin."},
      {"a missing sound", "sounds/jump.ogg", gone, "jump.ogg' is missing"},
      {"a missing font", "fonts/DejaVuSans-Bold.ttf", gone, "DejaVuSans-Bold.ttf is missing"},
      {"a sound that is a pipe", "sounds/jump.ogg", pipe, "jump.ogg' is a named pipe"},
      {"a sprite that is a pipe", "sprites/coin.svg", pipe, "coin.svg) is a named pipe"},
      {"a font that never ends", "fonts/DejaVuSans.ttf", endless, "DejaVuSans.ttf is a device"},
      {"a sound that never ends", "sounds/jump.ogg", endless, "jump.ogg' is a device"},
      {"a huge sprite", "sprites/coin.svg", huge, "coin.svg) holds 65 MiB, more than the 64 MiB"},
      {"every file", "", gone, "the game's files are missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path file = dir.path() / "assets" / c.file;
    if (*c.file) {
      fs::rename(file, dir.path() / "aside");
      c.put(file);
    }
    const auto [status, err] = *c.file ? run(copy, ZIBBLY_BINARY) : run("", lonely);
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    if (*c.file) {
      fs::remove(file);
      fs::rename(dir.path() / "aside", file);
    }
  }

  // The same lonely binary with the build's pointer beside it: a build folder
  // far from the source tree still plays.
  std::ofstream(lonely.parent_path() / AssetLibrary::kBuildPointer) << (dir.path() / "assets").string() << "\n";
  const auto [status, err] = run("", lonely);
  EXPECT_EQ(status, 0) << err;
}

}  // namespace
}  // namespace zibbly
