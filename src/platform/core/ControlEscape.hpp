#pragma once
#include <string>
#include <string_view>

namespace zibbly {

/// `text` with every control character written out: \n, \r and \t as such,
/// other C0 bytes and DEL as \xHH, and the C1 controls (U+0080..U+009F) as
/// \uHHHH. What is left cannot move a terminal's cursor, change its colours,
/// set its clipboard or split one line of output into two. Used on whatever
/// the game prints that came from a file or the command line.
std::string escapeControl(std::string_view text);

}  // namespace zibbly
