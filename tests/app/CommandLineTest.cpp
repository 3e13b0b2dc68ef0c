// The command line: numbers out of their range, and values that look like
// options, are refused (exit 2) rather than taken as something else, `prefs`
// takes --force and --raw, and --version answers without starting anything.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.hpp"

namespace zibbly {
namespace {

int parse(std::vector<std::string> words, AppOptions& o, std::string* err = nullptr, std::string* out = nullptr) {
  words.insert(words.begin(), "zibbly");
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  std::ostringstream outText, errText;
  const int status = parseCommandLine(static_cast<int>(argv.size()), argv.data(), o, outText, errText);
  if (err) *err = errText.str();
  if (out) *out = outText.str();
  return status;
}

TEST(CommandLineTest, ValuesOutsideTheirRangeAreRefusedWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* errHas;
  };
  const std::vector<Case> refused = {
      {{"--frames", "99999999999999999999"}, "--frames: Value 99999999999999999999 not in range"},
      {{"--frames", "9223372036854775808"}, "not in range"},
      {{"--frames", "-1"}, "not in range"},
      {{"--frames", "12abc"}, "is not a whole number"},
      {{"--frames", "1e3"}, "is not a whole number"},
      {{"--seed", "4294967296"}, "--seed: Value 4294967296 not in range 0 to 4294967295"},
      {{"--seed", "99999999999999999999999"}, "not in range"},
      {{"--width", "99999999999999999999"}, "--width: Value 99999999999999999999 not in range 90 to 8000"},
      {{"--height", "159"}, "not in range 160 to 8000"},
      // What is refused is quoted, and a terminal never sees it raw.
      {{"--ads", "\x1b[31mfill"}, "\\x1b[31mfill"},
      // A value that looks like an option is a forgotten value, never a
      // folder or file to make under that name.
      {{"--data-dir", "--frames=x"}, "--data-dir: \"--frames=x\" looks like an option"},
      {{"--prefs", "-x"}, "--prefs: \"-x\" looks like an option"},
      {{"--screenshot", "--report"}, "looks like an option"},
      {{"prefs", "list", "--data-dir", "--raw"}, "looks like an option"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    AppOptions o;
    std::string err;
    EXPECT_EQ(parse(c.args, o, &err), 2);
    EXPECT_NE(err.find(c.errHas), std::string::npos) << err;
  }

  AppOptions o;
  ASSERT_EQ(parse({"--frames", "9223372036854775807", "--seed", "4294967295", "--width", "8000"}, o), -1);
  EXPECT_EQ(o.frames, 9223372036854775807L);
  EXPECT_EQ(o.seed, 4294967295u);
  EXPECT_EQ(o.windowWidth, 8000);
  ASSERT_EQ(parse({"--data-dir", "./--frames=x"}, o), -1) << "a name of that kind, written as a path";
  EXPECT_EQ(o.dataDir, "./--frames=x");
}

TEST(CommandLineTest, PrefsSetTakesForceAndNegativeValues) {
  AppOptions o;
  ASSERT_EQ(parse({"prefs", "set", "bestScore", "-5", "--force"}, o), -1);
  EXPECT_EQ(o.command, AppOptions::Command::Prefs);
  EXPECT_EQ(o.commandArgs, (std::vector<std::string>{"set", "bestScore", "-5"}));
  EXPECT_TRUE(o.force);
  AppOptions raw;
  ASSERT_EQ(parse({"notifications", "--raw"}, raw), -1);
  EXPECT_TRUE(raw.raw);
}

TEST(CommandLineTest, VersionPrintsTheProjectsVersionAndStops) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--version"}, std::vector<std::string>{"--headless", "--version"}}) {
    SCOPED_TRACE(words.back() + " after " + words.front());
    AppOptions o;
    std::string out, err;
    EXPECT_EQ(parse(words, o, &err, &out), 0);
    EXPECT_EQ(out, std::string("zibbly ") + ZIBBLY_VERSION + "\n");
    EXPECT_EQ(err, "");
  }
}

}  // namespace
}  // namespace zibbly
