// A sprite's world size comes from its SVG's viewBox: 100 units a world unit.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/assets/SpriteLibrary.hpp"
#include "support/ScratchDir.hpp"

namespace zibbly {
namespace {

// Writes each SVG opening tag to a scratch sprites folder, loads it by name and compares the size;
// a malformed viewBox must yield no sprite, not a default size.
TEST(SpriteLibraryTest, ReadsTheSizeFromTheViewBox) {
  struct Case {
    const char* svgStart;
    std::optional<Vec2> size;
  };
  // Only the last two numbers set the size: in the second row 250.5 and 1e2 give 2.505 by 1.0, and
  // the negative origin is ignored.
  const Case cases[] = {
      {R"(<svg viewBox="0 0 100 50">)", Vec2{1.0f, 0.5f}},
      {R"(<svg viewBox = " -10,-20 , 250.5  1e2 ">)", Vec2{2.505f, 1.0f}},
      {R"(<svg width="3" viewBox="0 0 140 35" height="1">)", Vec2{1.4f, 0.35f}},
      // The first well-formed one counts.
      {R"(<!-- viewBox="x" --><svg viewBox="0 0 60 60">)", Vec2{0.6f, 0.6f}},
      {R"(<svg viewBox="0 0 -100 50">)", std::nullopt},
      {R"(<svg viewBox="0 0 100">)", std::nullopt},
      {R"(<svg viewBox='0 0 100 50'>)", std::nullopt},
      {R"(<svg viewBox="0 0 . 50">)", std::nullopt},
      {R"(<svg width="100" height="50">)", std::nullopt},
  };
  test::ScratchDir dir;
  std::filesystem::create_directories(dir.path() / "sprites");
  SpriteLibrary lib;
  lib.setAssetDir(dir.path());
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.svgStart);
    const std::string name = "s" + std::to_string(n++);
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // tryLoad reads it.
    std::ofstream(dir.path() / "sprites" / (name + ".svg")) << c.svgStart << "</svg>";
    const std::optional<Sprite> s = lib.tryLoad(name);
    // Stops the test on a mismatch, so past the next line both optionals hold a value.
    ASSERT_EQ(s.has_value(), c.size.has_value());
    if (!s) continue;
    EXPECT_FLOAT_EQ(s->size.x, c.size->x);
    EXPECT_FLOAT_EQ(s->size.y, c.size->y);
  }
}

}  // namespace
}  // namespace zibbly
