#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace spdlog {
class logger;
}

namespace zibbly {

/// Whether the game may hand this URL to the system: only the schemes the
/// game itself uses (market: for the store app, https: for web pages), in one
/// piece (no blanks or control characters), at most 2048 characters.
bool isOpenableUrl(std::string_view url);

/// Hands URLs to the system. Behind this interface so tests can put a
/// recorder in its place: no test ever opens a real browser.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  /// Opens `url`; false with `error` set when the system could not.
  virtual bool open(const std::string& url, std::string& error) = 0;
};

/// SDL_OpenURL: on the desktop it runs xdg-open with the URL as its single
/// argument (no shell); on a phone the system's own path; in a browser a new tab.
class SystemUrlOpener final : public UrlOpener {
 public:
  bool open(const std::string& url, std::string& error) override;
};

/// Opens `url` through `opener` when isOpenableUrl allows it. False, with a
/// log line, when it is refused or the opener fails.
bool openAllowedUrl(const std::string& url, UrlOpener& opener, spdlog::logger& log);

}  // namespace zibbly
