#pragma once

namespace zibbly::soundlevels {

// The volumes the game's audio sources play at while their switch is on.
// The mix check (tools/measure_sounds) reads the same numbers.
inline constexpr float kMusic = 0.35f;        // the menu's and the run's music, well below the effects
inline constexpr float kEffects = 0.8f;       // the shared player: jump, flight, platform fall
inline constexpr float kCoin = 0.3f;          // the coin chime, heard many times a run
inline constexpr float kEnemyLoop = 0.7f;     // an enemy's hum while it is in view
inline constexpr float kNewBest = 0.8f;       // the game-over card's jingle for a new best
inline constexpr float kMenuEffect = 0.5f;    // the menu's effect loop as the scene starts it
inline constexpr float kMenuEffectOn = 1.0f;  // ... and after the effects are switched off and on

}  // namespace zibbly::soundlevels
