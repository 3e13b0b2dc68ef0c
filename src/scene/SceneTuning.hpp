#pragma once
#include <cmath>

#include "player/Player.hpp"
#include "run/GameManager.hpp"
#include "run/GameSettings.hpp"

namespace zibbly::tuning {

// ----- The world -----
// The camera shows 16 units of height (half-height 8) and 9 of width at 9:16.
inline constexpr float kCameraHalfHeight = 8.0f;
// The view starts with the ground at its bottom edge; it only ever climbs.
inline constexpr float kCameraStartY = 6.6f;
inline constexpr float kCameraZ = -10.0f;
// The view follows a climb smoothly, but never lets the character get more
// than this above its centre: a flight (12 units a second) outruns the
// smoothing, whose lag would grow toward 12 units, past the 8 of the half
// view. At 5, the character's top (half-height 0.55) plus the flight's step
// in the frame after the camera moved (12 * 1.56 / 60 = 0.31 at the hard
// time scale) stays two units below the top of the view, clear of the score
// and coin plates, with the sky ahead in sight. Bounces never reach it: a
// run of spring jumps peaks about 4.8 above the centre.
inline constexpr float kCameraMaxLead = 5.0f;
// The floor line rides with the camera just below the visible area, so
// anything more than 1 unit below it is already off screen.
inline constexpr float kFloorBelowCamera = 8.7f;
inline constexpr float kFloorBoxH = 1.0f;
// The ground a run starts on, its box's top at -0.5: under the character,
// which stands on it at 0.2, and below the first platform (2.0).
inline constexpr float kGroundY = -0.9f;
inline constexpr float kGroundBoxW = 9.0f, kGroundBoxH = 0.6f, kGroundBoxOffsetY = 0.1f;
// Platforms, items and enemies are placed with |x| <= placementHalfWidth; with a
// platform half-width of 0.7 they stay inside the 4.5 half-width of the view.
inline constexpr float kScreenDistance = 3.6f;

// ----- The player's body -----
// A jump is an impulse of 16 * strength (the game's rule), so the body leaves
// with v = 16 * s / mass and rises h = v^2 / (2 * g * gravityScale).
//   mass 2, gravity scale 1, g = 9.81:  v = 8 m/s,  h = 64 / 19.62 = 3.26 units;
//   a spring (s = 1.5):                 v = 12 m/s, h = 7.34 units.
// The time scale (1.4 / 1.56) makes the game run faster, not jump higher.
// Every gap below, plus the sweep of a vertical mover, stays under 2.9 units,
// leaving at least 0.35 units of margin above the next platform.
inline constexpr float kPlayerMass = 2.0f;
inline constexpr float kPlayerGravityScale = 1.0f;
inline constexpr float kGravity = 9.81f;

inline float jumpHeight(float strength) {
  const float v = Player::kJumpImpulse * strength / kPlayerMass;
  return v * v / (2.0f * kGravity * kPlayerGravityScale);
}

// Sizes in world units (the art is drawn at 100 viewBox units per world unit).
inline constexpr float kPlayerBoxW = 0.8f, kPlayerBoxH = 0.75f, kPlayerBoxOffsetY = -0.15f;
inline constexpr float kTileBoxW = 1.4f, kTileBoxH = 0.35f;

/// The authored tuning record of the game scene.
inline GameSettings gameSettings() {
  GameSettings s;
  // The kind of each platform is a whole number n, 0 to total - 1 (the real
  // draw up to the total, truncated), won by the first kind whose running sum
  // of weights reaches n. So the weights are whole numbers (a fraction adds
  // no number n can take), the first kind wins one number more than its
  // weight and the last one fewer. Out of the total of 50 these give normal
  // 25 (50%), broken 6 (12%), one-time 5 (10%), spring 4 (8%), horizontal
  // 6 (12%) and vertical 4 (8%).
  // One row per kind, in kind order:
  //    weight  min gap  max gap  speed  distance
  s.platforms = {{
      {24.0f, 1.2f, 2.3f},             // normal
      {6.0f, 1.0f, 1.8f},              // broken
      {5.0f, 1.2f, 2.2f},              // one-time only
      {4.0f, 1.6f, 2.4f},              // spring
      {6.0f, 1.2f, 2.3f, 1.6f, 1.5f},  // moving horizontally
      {5.0f, 1.6f, 2.2f, 0.8f, 0.5f},  // moving vertically
  }};
  s.itemAppearProbability = 0.05f;
  s.enemyProbability = 0.01f;
  return s;
}

/// The largest rise a player may need between two platforms: the largest gap
/// after any kind, plus the sweep of a vertical mover on either side.
inline float largestRise(const GameSettings& s) {
  float worst = 0;
  for (const PlatformTuning& t : s.platforms) worst = std::fmax(worst, t.maximumHeightBetweenTiles);
  return worst + s.platform(PlatformKind::MovingVertical).distance;
}

// The start ground catches a fall until the floor line's top passes its
// top: once the view has climbed to -0.5 + 8.7 - 0.5 = 7.7. A bounce on a
// platform at h lifts the character's centre to h + 0.175 + 0.525 (standing)
// + 3.26 (the jump) = h + 3.96, and the view climbs after it, nearer at each
// bounce: from a platform at 3.74 it would just reach 7.7; half a unit more
// allows for the view's lag. So the platforms that hold must lead up, each
// within the largest rise of the last, from the ground's level (the height
// of a platform level with its top) to one at 4.24 or above.
inline constexpr float kViewLagAllowance = 0.5f;
inline GameManager::StartGround startGround() {
  const float top = kGroundY + kGroundBoxOffsetY + kGroundBoxH / 2;
  const float viewPassesGround = top + kFloorBelowCamera - kFloorBoxH / 2;
  const float standing = kTileBoxH / 2 - (kPlayerBoxOffsetY - kPlayerBoxH / 2);
  return {top - kTileBoxH / 2, viewPassesGround - standing - jumpHeight(1.0f) + kViewLagAllowance};
}

// ----- Hazards and pickups -----
// The items' flights and the enemies' looks are rows of shared/ItemKind.hpp
// and shared/EnemyLook.hpp.
// Patrols keep inside the view, so nothing reaches in from off screen: an
// enemy's centre stays within the view's half-width (4.5) less half its
// picture (1.1 units wide for an enemy, 1.0 for a roamer). A patrol placed
// near the edge is centred inward just enough for its whole sweep to fit.
inline constexpr float kViewHalfWidth = 4.5f;
inline constexpr float kEnemyPatrolHalfWidth = kViewHalfWidth - 0.55f;
inline constexpr float kRoamerPatrolHalfWidth = kViewHalfWidth - 0.5f;
// Contact boxes a little smaller than the pictures, so a graze is forgiven.
inline constexpr float kEnemyBoxW = 0.72f, kEnemyBoxH = 0.62f;
inline constexpr float kItemBox = 0.55f;
inline constexpr float kCoinRadius = 0.22f;

// Roaming enemies (shared/EnemyLook.hpp's kRoamers): each run draws where
// each stands, its height within kRoamerHeightJitter of its mark, its x
// anywhere its sweep fits the band. Their band (4.0) is inside the side
// limits (4.1) of their push, so the push never holds one, even placed again
// from the run manager's enemy pool, which they join below the floor line.
inline constexpr float kRoamerHeightJitter = 15.0f;
inline constexpr float kRoamerRadius = 0.28f;

// The coin template waits just above the start platform, so the first
// bounce of every run takes a coin.
inline constexpr float kFirstCoinY = 1.6f;

// Pale platforms drifting down behind the menu: one every 2.2 s, falling at
// 9.81 * 0.08 / 0.8 = 0.98 units a second, so about eight cross the 16-unit
// view at a time. They start just above the top of the menu's view (14.6).
inline constexpr float kDriftEvery = 2.2f;
inline constexpr float kDriftTop = 15.3f;
inline constexpr float kDriftHalfWidth = 3.4f;
inline constexpr float kDriftGravityScale = 0.08f;
inline constexpr float kDriftDamping = 0.8f;

}  // namespace zibbly::tuning
