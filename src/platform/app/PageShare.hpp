#pragma once
#include <string>

namespace zibbly::pageshare {

/// How a link went to the player's browser.
enum class Shared {
  No,      ///< this build or browser can do neither
  Shared,  ///< handed to the browser's own sharing (navigator.share)
  Copied,  ///< put on the clipboard (navigator.clipboard)
};

/// Whether a link to the page can be shared or copied here: in a browser
/// that offers either, never natively or under node.
bool available();
/// The page's own address with `query` ("?daily=...") appended, shared
/// where the browser offers it, else copied.
Shared shareQuery(const std::string& query, const std::string& title);

}  // namespace zibbly::pageshare
