#include "shared/ItemKind.hpp"

#include "shared/PoolTags.hpp"

namespace zibbly {

// Rocket is number 1, so its tag is "ItemType1".
std::string itemTag(ItemKind kind) { return pooltags::kItemTagPrefix + std::to_string(index(kind)); }

}  // namespace zibbly
