// A page starts no programs. The one the game asks for, the desktop's URL
// opener, has the page's own counterpart: the link opens in a new tab (the
// game lets through only the links it means to open).
#include <emscripten/emscripten.h>

#include "platform/notify/DetachedProcess.hpp"

namespace zibbly {

namespace {
constexpr const char* kUrlOpener = "xdg-open";

// JavaScript bodies: kept away from the C++ formatter, which would split === and !==.
// clang-format off
EM_JS(int, zb_open_tab, (const char* url), {
  if (typeof window != 'object') return 0;
  window.open(UTF8ToString(url), '_blank', 'noopener');
  return 1;
});
// clang-format on
}  // namespace

std::optional<std::filesystem::path> findProgram(const std::string& name) {
  if (name == kUrlOpener) return std::filesystem::path(kUrlOpener);
  return std::nullopt;
}

bool spawnDetached(const std::filesystem::path& program, const std::vector<std::string>& args, std::string* error) {
  if (program == kUrlOpener && args.size() == 1 && zb_open_tab(args[0].c_str())) return true;
  if (error) *error = "a browser page cannot start programs";
  return false;
}

}  // namespace zibbly
