#include "platform/web/PageNotice.hpp"

#include <emscripten/emscripten.h>

namespace zibbly {

namespace {
EM_JS(void, zb_show_notice, (const char* text), {
  var t = UTF8ToString(text);
  if (typeof window != = 'undefined' && window.zibblyShowNotice)
    window.zibblyShowNotice(t);
  else
    err(t);
});
}  // namespace

void showPageNotice(const std::string& text) { zb_show_notice(text.c_str()); }

}  // namespace zibbly
