/*
 * Reads the stored coin total, adds to it and writes the result back.
 */
#include "shared/CoinTotal.hpp"

#include <algorithm>
#include <limits>

#include "platform/prefs/PrefStore.hpp"
#include "shared/PrefKeys.hpp"

namespace zibbly {

std::int32_t addCoins(PrefStore& prefs, std::int32_t amount) {
  using Limits = std::numeric_limits<std::int32_t>;
  // Widened before adding: 2147483647 + 1 is 2147483648 here, and the clamp brings it back to
  // 2147483647.
  const std::int64_t sum = std::int64_t{prefs.getInt(prefkeys::kCoins)} + amount;
  const auto total = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, Limits::min(), Limits::max()));
  prefs.setInt(prefkeys::kCoins, total);
  return total;
}

}  // namespace zibbly
