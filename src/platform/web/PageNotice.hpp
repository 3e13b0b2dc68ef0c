#pragma once
#include <string>

namespace zibbly {

/// Shows a line of text over the game in the page (the shell's notice bar);
/// under node, where there is no page, it goes to standard error.
void showPageNotice(const std::string& text);

}  // namespace zibbly
