/*
 * Moves floats and vectors towards a goal, either by a capped step or by a damped spring. The
 * functions hold no state: the spring's velocity lives with the caller, who must pass the same
 * variable back on each call.
 */
#include "platform/core/Math.hpp"

#include <algorithm>
#include <cmath>

namespace zibbly {

float lerp(float a, float b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return a + (b - a) * t;
}

bool approximately(float a, float b) {
  // The tolerance scales with the larger magnitude: about 0.001 at 1000. The tiny floor lets two
  // zeros pass the strict comparison.
  const float tol =
      std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.0f * std::numeric_limits<float>::denorm_min());
  return std::fabs(b - a) < tol;
}

float smoothDamp(float cur, float goal, float& vel, float smoothTime, float maxSpeed, float dt) {
  if (dt <= 0.0f) return cur;
  smoothTime = std::max(0.0001f, smoothTime);
  const float w = 2.0f / smoothTime;
  const float k = w * dt;
  // Approximates exp(-k) and stays below 1 for positive k, so long steps don't blow up.
  const float decay = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
  const float wanted = goal;
  const float lim = maxSpeed * smoothTime;
  // Limits speed by pulling the goal closer: from 0 to 10 with lim 2, this step aims at 2.
  const float off = std::clamp(cur - goal, -lim, lim);
  goal = cur - off;
  const float tmp = (vel + w * off) * dt;
  vel = (vel - w * tmp) * decay;
  float out = goal + (off + tmp) * decay;
  // Passing the real goal, kept in wanted, snaps to it and zeroes the velocity.
  if ((wanted - cur > 0.0f) == (out > wanted)) {
    out = wanted;
    vel = (out - wanted) / dt;
  }
  return out;
}

Vec3 smoothDamp(Vec3 cur, Vec3 goal, Vec3& vel, float smoothTime, float maxSpeed, float dt) {
  if (dt <= 0.0f) return cur;
  smoothTime = std::max(0.0001f, smoothTime);
  const float w = 2.0f / smoothTime;
  const float k = w * dt;
  const float decay = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
  const Vec3 wanted = goal;
  const float lim = maxSpeed * smoothTime;
  Vec3 off = cur - goal;
  // Shortens the whole vector, keeping its direction, where a clamp per axis would bend the path.
  if (dot(off, off) > lim * lim) off = off / off.length() * lim;
  goal = cur - off;
  const Vec3 tmp = (vel + off * w) * dt;
  vel = (vel - tmp * w) * decay;
  Vec3 out = goal + (off + tmp) * decay;
  if (dot(wanted - cur, out - wanted) > 0.0f) {
    out = wanted;
    vel = (out - wanted) / dt;
  }
  return out;
}

float moveTowards(float cur, float goal, float d) {
  if (std::fabs(goal - cur) <= d) return goal;
  return cur + sign(goal - cur) * d;
}

Vec3 moveTowards(Vec3 cur, Vec3 goal, float d) {
  const Vec3 diff = goal - cur;
  const float len = diff.length();
  // The zero-length test prevents a division by zero below; a negative d moves away from the goal.
  if (len == 0.0f || (d >= 0.0f && len <= d)) return goal;
  return cur + diff / len * d;
}

}  // namespace zibbly
