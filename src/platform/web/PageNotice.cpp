#include "platform/web/PageNotice.hpp"

#include <emscripten/emscripten.h>

namespace zibbly {

namespace {
// JavaScript bodies: kept away from the C++ formatter, which would split === and !==.
// clang-format off
EM_JS(void, zb_show_notice, (const char* text), {
  var t = UTF8ToString(text);
  if (typeof window == 'object' && window.zibblyShowNotice)
    window.zibblyShowNotice(t);
  else
    err(t);
});
// clang-format on
}  // namespace

void showPageNotice(const std::string& text) { zb_show_notice(text.c_str()); }

}  // namespace zibbly
