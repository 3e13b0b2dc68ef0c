#include "services/StoreLinks.hpp"

#include <cctype>

namespace zibbly {

std::string encodeQueryValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::optional<std::string> ratingUrl(std::string_view package) {
  if (package.empty()) return std::nullopt;
  return "market://details?id=" + encodeQueryValue(package);
}

std::optional<std::string> developerPageUrl(std::string_view host, std::string_view account) {
  // The host goes into the authority, where encoding cannot help: only a
  // plain host name is accepted (letters, digits, dots and hyphens).
  if (host.empty() || account.empty() || host.front() == '.' || host.front() == '-') return std::nullopt;
  for (const char ch : host)
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '.' && ch != '-') return std::nullopt;
  return "https://" + std::string(host) + "/store/apps/developer?id=" + encodeQueryValue(account) + "&hl=en";
}

}  // namespace zibbly
