#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zibbly {

// The menu's store links, built from the configuration values; whether a
// URL may be opened, and how, is the URL opener's business.

/// The rating page: market://details?id=<package>; nullopt without a usable package.
std::optional<std::string> ratingUrl(std::string_view package);
/// The developer page: https://<host>/store/apps/developer?id=<account>&hl=en,
/// blanks of the account written as '+'; nullopt without a plain host name or an account.
std::optional<std::string> developerPageUrl(std::string_view host, std::string_view account);
/// A query value with unreserved characters kept, blanks as '+' and every other byte as %XX.
std::string encodeQueryValue(std::string_view value);

}  // namespace zibbly
