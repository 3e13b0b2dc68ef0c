#pragma once
#include <limits>

#include "platform/core/Vec.hpp"

namespace zibbly {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// sign(0) is +1, as the game's movement code expects.
inline float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

/// Linear interpolation with t clamped to [0, 1].
float lerp(float a, float b, float t);

/// Approximate float equality: |b - a| < max(1e-6 * max(|a|, |b|), 8 * smallest float).
bool approximately(float a, float b);

/// Critically damped smoothing (Game Programming Gems 4, 1.10) with a speed
/// clamp and an overshoot guard. With dt <= 0 (the game is paused) it returns
/// `cur` and leaves `vel` alone, so a frozen clock cannot poison the velocity.
float smoothDamp(float cur, float goal, float& vel, float smoothTime, float maxSpeed, float dt);
Vec3 smoothDamp(Vec3 cur, Vec3 goal, Vec3& vel, float smoothTime, float maxSpeed, float dt);

/// Moves `cur` toward `goal` by at most `d`; a negative d moves away.
float moveTowards(float cur, float goal, float d);
Vec3 moveTowards(Vec3 cur, Vec3 goal, float d);

}  // namespace zibbly
