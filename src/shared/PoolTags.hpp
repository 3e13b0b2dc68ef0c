#pragma once
#include <string>
#include <string_view>

namespace zibbly {

class GameObject;

/// The run's object conventions, shared by every pooled behaviour.
namespace pooltags {

/// Tag prefixes of the pooled items and enemies ("ItemType2", "EnemyType0");
/// the platforms' tags are written and read in PlatformKind.
inline constexpr const char* kItemTagPrefix = "ItemType";
inline constexpr const char* kEnemyTagPrefix = "EnemyType";
/// Tags the pickup collector matches: an energy item and a coin.
inline constexpr const char* kEnergyTag = "energyy";
inline constexpr const char* kCoinTag = "coin";
/// The character's object name; contacts count only from objects whose name contains it.
inline constexpr const char* kPlayerName = "Player";

/// The number a pooled object's tag carries after its prefix: "ItemType2"
/// with prefix "ItemType" gives 2. A tag without a number after the prefix is
/// a scene fault: throws std::invalid_argument (the hook guard reports it).
int numberAfter(const std::string& tag, std::string_view prefix);

/// Platforms, items and enemies react only to objects whose name contains "Player".
bool isPlayer(const GameObject& other);

}  // namespace pooltags
}  // namespace zibbly
