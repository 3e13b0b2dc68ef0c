#pragma once
#include <cstdint>

namespace zibbly {

class PrefStore;

/// Adds `amount` to the stored coin total ("coins"; missing reads as 0) and
/// returns the new total. The total saturates at the largest stored integer
/// (and the smallest): a rich player's next coin must not wrap it to a debt.
std::int32_t addCoins(PrefStore& prefs, std::int32_t amount);

}  // namespace zibbly
