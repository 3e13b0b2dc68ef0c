// Log lines carry text read from files (store keys, reminders, scenario
// lines); control characters in it are written out, never sent raw.
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>

#include "app/EscapingLogSink.hpp"

namespace zibbly {
namespace {

TEST(EscapingLogSinkTest, ControlCharactersAreWrittenOut) {
  struct Case {
    std::string in, out;
  };
  // Some literals are split because a hex escape takes in every hex digit that follows: \x07
  // joined to "del" would swallow the d and the e. The length 13 keeps the text after the embedded
  // nul. In UTF-8, c2 9b is the control U+009B and is escaped, c2 a0 is a no-break space and
  // stays, and a lone c2 at the end passes through.
  const std::vector<Case> cases = {
      {"plain text, caf\xc3\xa9 and \\ stay", "plain text, caf\xc3\xa9 and \\ stay"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {"two\nlines\r\tand a tab", "two\\nlines\\r\\tand a tab"},
      {std::string("nul\0bell\x07"
                   "del\x7f",
                   13),
       "nul\\x00bell\\x07del\\x7f"},
      {"C1 csi \xc2\x9b"
       "2J and nel \xc2\x85",
       "C1 csi \\u009b2J and nel \\u0085"},
      {"\xc2\xa0 is no control", "\xc2\xa0 is no control"},
      {"cut off at the end \xc2", "cut off at the end \xc2"},
  };
  for (const Case& c : cases) EXPECT_EQ(escapeControl(c.in), c.out);
}

TEST(EscapingLogSinkTest, EveryMessageThroughTheSinkIsEscaped) {
  std::ostringstream text;
  auto sink = std::make_shared<EscapingSink>(std::make_shared<spdlog::sinks::ostream_sink_st>(text));
  spdlog::logger log("escape-test", sink);
  log.set_pattern("[%l] %v");
  // The control characters come in through an argument, as text read from a file would. The line's
  // own newline must still be written raw.
  log.warn("reminder: {}: {}", "\x1b]0;owned\x07", "ok");
  EXPECT_EQ(text.str(), "[warning] reminder: \\x1b]0;owned\\x07: ok\n");
}

}  // namespace
}  // namespace zibbly
