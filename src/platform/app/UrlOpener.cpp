/*
 * Filters URLs by form and scheme, then passes the accepted ones to an opener. openAllowedUrl
 * joins the two and turns either failure into a warning and false.
 */
#include "platform/app/UrlOpener.hpp"

#include <algorithm>
#include <cctype>

#include <SDL_error.h>
#include <SDL_misc.h>
#include <spdlog/spdlog.h>

namespace zibbly {

bool isOpenableUrl(std::string_view url) {
  if (url.empty() || url.size() > 2048) return false;
  // The cast matters where char is signed: bytes from 0x80 up would turn negative and be refused
  // as blanks.
  for (const char ch : url)
    if (const auto c = static_cast<unsigned char>(ch); c <= 0x20 || c == 0x7F) return false;
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::string_view rest = url.substr(colon + 1);
  if (scheme == "market") return !rest.empty();
  if (scheme == "https") return rest.size() > 2 && rest.substr(0, 2) == "//";
  return false;
}

bool SystemUrlOpener::open(const std::string& url, std::string& error) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  error = SDL_GetError();
  return false;
}

bool openAllowedUrl(const std::string& url, UrlOpener& opener, spdlog::logger& log) {
  if (!isOpenableUrl(url)) {
    log.warn("not opening {}: the game opens only market: and https: links", url);
    return false;
  }
  std::string error;
  if (!opener.open(url, error)) {
    log.warn("cannot open {}: {}", url, error);
    return false;
  }
  return true;
}

}  // namespace zibbly
