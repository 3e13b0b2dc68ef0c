/*
 * Reads the number out of a pooled object's tag and tells the player by its name.
 */
#include "shared/PoolTags.hpp"

#include <charconv>
#include <stdexcept>

#include "platform/core/GameObject.hpp"

namespace zibbly::pooltags {

int numberAfter(const std::string& tag, std::string_view prefix) {
  std::string rest = tag;
  if (auto at = rest.find(prefix); at != std::string::npos) rest.erase(at, prefix.size());
  int n = 0;
  auto [end, err] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
  // Parsing must use up the whole remainder: ItemType2 gives 2, while ItemType2x stops at the x
  // and throws.
  if (err != std::errc() || end != rest.data() + rest.size() || rest.empty())
    throw std::invalid_argument("tag '" + tag + "' carries no number after '" + std::string(prefix) + "'");
  return n;
}

bool isPlayer(const GameObject& other) { return other.name().find(kPlayerName) != std::string::npos; }

}  // namespace zibbly::pooltags
