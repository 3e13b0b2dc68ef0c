/*
 * Turns a platform kind into its tag and back, with one prefix shared by both directions.
 */
#include "shared/PlatformKind.hpp"

namespace zibbly {

namespace {
constexpr std::string_view kTagPrefix = "TileType";
}

std::string platformTag(PlatformKind kind) { return std::string(kTagPrefix) + std::to_string(index(kind)); }

std::optional<PlatformKind> platformKindFromTag(std::string_view tag) {
  // The exact length leaves one character after the prefix, so TileType and TileType12 are both
  // refused.
  if (tag.size() != kTagPrefix.size() + 1 || !tag.starts_with(kTagPrefix)) return std::nullopt;
  const char digit = tag.back();
  if (digit < '0' || digit >= '0' + static_cast<int>(kPlatformKindCount)) return std::nullopt;
  return static_cast<PlatformKind>(digit - '0');
}

}  // namespace zibbly
