#include "platform/app/PageShare.hpp"

#include <emscripten/emscripten.h>

namespace zibbly::pageshare {

namespace {
// clang-format off
EM_JS(int, zb_share_available, (), {
  if (typeof window != 'object' || typeof navigator != 'object') return 0;
  return (typeof navigator.share == 'function' ||
          (navigator.clipboard && typeof navigator.clipboard.writeText == 'function')) ? 1 : 0;
});
// 1: shared, 2: copied, 0: neither. The browser answers later; a refusal
// (the player closed the sheet, no permission) is only logged.
EM_JS(int, zb_share_query, (const char* query, const char* title), {
  var url = location.origin + location.pathname + UTF8ToString(query);
  var text = UTF8ToString(title);
  if (typeof navigator.share == 'function') {
    navigator.share({ title: text, url: url }).catch(function (e) { console.warn('share: ' + e); });
    return 1;
  }
  if (navigator.clipboard && typeof navigator.clipboard.writeText == 'function') {
    navigator.clipboard.writeText(url).catch(function (e) { console.warn('copy: ' + e); });
    return 2;
  }
  return 0;
});
// clang-format on
}  // namespace

bool available() { return zb_share_available() != 0; }

Shared shareQuery(const std::string& query, const std::string& title) {
  switch (zb_share_query(query.c_str(), title.c_str())) {
    case 1: return Shared::Shared;
    case 2: return Shared::Copied;
    default: return Shared::No;
  }
}

}  // namespace zibbly::pageshare
