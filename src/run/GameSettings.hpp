#pragma once
#include <array>

#include "shared/PlatformKind.hpp"

namespace zibbly {

/// The authored values of one kind of platform.
struct PlatformTuning {
  /// Its share of the weighted draw of each placement step.
  float probabilityWeight = 0;
  /// The bounds of the gap drawn above a platform of this kind.
  float minimumHeightBetweenTiles = 0;
  float maximumHeightBetweenTiles = 0;
  /// Sweep speed (units per second of game time) and distance to each side:
  /// read only for the moving kinds.
  float speed = 0;
  float distance = 0;
};

/// The tuning record of a run. Plain data, authored in the scene builder; a
/// scene load builds it afresh, which restores every authored value.
struct GameSettings {
  /// One row per platform kind, indexed by the kind.
  std::array<PlatformTuning, kPlatformKindCount> platforms{};
  /// Chance per placement step of an item: placed when a draw in [0, 1] is strictly below it.
  float itemAppearProbability = 0;
  /// Chance per placement step of an enemy; the menu and the difficulty step raise it.
  float enemyProbability = 0;

  PlatformTuning& platform(PlatformKind k) { return platforms[index(k)]; }
  const PlatformTuning& platform(PlatformKind k) const { return platforms[index(k)]; }
};

}  // namespace zibbly
