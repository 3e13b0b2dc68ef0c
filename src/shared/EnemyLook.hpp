#pragma once
#include <array>

namespace zibbly {

/// One look of an enemy: its picture, its patrol speed (units a second of
/// game time) and how far it patrols to each side of where it was placed.
struct EnemyLook {
  const char* sprite;
  float speed;
  float distance;
};

/// The six looks of a pooled enemy, one drawn evenly at each placement. All
/// are slower than manual steering (6 units a second), so a patrolling enemy
/// can always be outrun.
inline constexpr auto kEnemyLooks = std::to_array<EnemyLook>({
    {"enemy0", 1.2f, 1.2f},
    {"enemy1", 1.8f, 1.8f},
    {"enemy2", 0.8f, 0.6f},
    {"enemy3", 2.4f, 2.2f},
    {"enemy4", 1.0f, 0.9f},
    {"enemy5", 1.5f, 1.5f},
});

/// A roaming enemy: a set piece standing about `height` units up in every
/// run (a touch ends the run and the shield does not help), faster and wider
/// the higher it stands; the first where pooled enemies are still rare.
/// Roamers join the run manager's enemy pool below the floor line; the
/// "EnemyType" tags the pool places enemies with name one of these, whose
/// look a roamer then takes.
struct RoamerRow {
  EnemyLook look;
  float height;
};

inline constexpr auto kRoamers = std::to_array<RoamerRow>({
    {{"mrenem0", 1.0f, 1.5f}, 110.0f},
    {{"mrenem1", 1.6f, 2.2f}, 220.0f},
    {{"mrenem2", 2.2f, 3.0f}, 330.0f},
});

}  // namespace zibbly
