#pragma once

namespace zibbly {

// The tuning record of a run. Plain data, authored in the scene builder; a
// scene load builds it afresh, which restores every authored value. The order
// of the six kind records is the platform kind number (tags, sprites).

struct NormalTile {
  float probabilityWeight = 0;
  float minimumHeightBetweenTiles = 0;
  float maximumHeightBetweenTiles = 0;
};
struct BrokenTile {
  float probabilityWeight = 0;
  float minimumHeightBetweenTiles = 0;
  float maximumHeightBetweenTiles = 0;
};
struct OneTimeOnly {
  float probabilityWeight = 0;
  float minimumHeightBetweenTiles = 0;
  float maximumHeightBetweenTiles = 0;
};
struct SpringTile {
  float probabilityWeight = 0;
  float minimumHeightBetweenTiles = 0;
  float maximumHeightBetweenTiles = 0;
};
struct MovingTileHorizontal {
  float probabilityWeight = 0;
  float speed = 0;
  float distance = 0;
  float minimumHeightBetweenTiles = 0;
  float maximumHeightBetweenTiles = 0;
};
struct MovingTileVertical {
  float probabilityWeight = 0;
  float speed = 0;
  float distance = 0;
  float minimumHeightBetweenTiles = 0;
  float maximumHeightBetweenTiles = 0;
};

struct GameSettings {
  NormalTile normalTiles;                      // kind 0
  BrokenTile brokenTiles;                      // kind 1
  OneTimeOnly oneTimeOnlyTiles;                // kind 2
  SpringTile springTiles;                      // kind 3
  MovingTileHorizontal movingTilesHorizontal;  // kind 4
  MovingTileVertical movingTilesVertical;      // kind 5
  /// Chance per placement step of an item: placed when a draw in [0, 1] is strictly below it.
  float itemAppearProbability = 0;
  /// Chance per placement step of an enemy; the menu and the difficulty step raise it.
  float enemyProbability = 0;

  /// Weight of kind 0..5; 0 for any other kind.
  float weight(int kind) const {
    switch (kind) {
      case 0: return normalTiles.probabilityWeight;
      case 1: return brokenTiles.probabilityWeight;
      case 2: return oneTimeOnlyTiles.probabilityWeight;
      case 3: return springTiles.probabilityWeight;
      case 4: return movingTilesHorizontal.probabilityWeight;
      case 5: return movingTilesVertical.probabilityWeight;
      default: return 0;
    }
  }
  /// The gap bounds of kind 0..5 (min, max).
  void gap(int kind, float& lo, float& hi) const {
    switch (kind) {
      case 0:
        lo = normalTiles.minimumHeightBetweenTiles;
        hi = normalTiles.maximumHeightBetweenTiles;
        return;
      case 1:
        lo = brokenTiles.minimumHeightBetweenTiles;
        hi = brokenTiles.maximumHeightBetweenTiles;
        return;
      case 2:
        lo = oneTimeOnlyTiles.minimumHeightBetweenTiles;
        hi = oneTimeOnlyTiles.maximumHeightBetweenTiles;
        return;
      case 3:
        lo = springTiles.minimumHeightBetweenTiles;
        hi = springTiles.maximumHeightBetweenTiles;
        return;
      case 4:
        lo = movingTilesHorizontal.minimumHeightBetweenTiles;
        hi = movingTilesHorizontal.maximumHeightBetweenTiles;
        return;
      case 5:
        lo = movingTilesVertical.minimumHeightBetweenTiles;
        hi = movingTilesVertical.maximumHeightBetweenTiles;
        return;
      default: lo = hi = 0; return;
    }
  }
};

}  // namespace zibbly
