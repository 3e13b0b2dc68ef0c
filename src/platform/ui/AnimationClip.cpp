/*
 * Samples keyframes by time and finds where a clip ends, relying on keys and swaps being sorted by
 * time.
 */
#include "platform/ui/AnimationClip.hpp"

#include <algorithm>

namespace zibbly {

float AnimationTrack::sample(float t) const {
  if (keys.empty()) return 0.0f;
  if (t <= keys.front().first) return keys.front().second;
  if (t >= keys.back().first) return keys.back().second;
  // The early returns leave t strictly between the end keys, so both neighbours exist. Keys (0,
  // 10) and (2, 20) at t = 0.5 give 12.5.
  const auto hi = std::upper_bound(keys.begin(), keys.end(), t,
                                   [](float v, const std::pair<float, float>& k) { return v < k.first; });
  const auto lo = hi - 1;
  const float span = hi->first - lo->first;
  if (span <= 0.0f) return hi->second;
  return lo->second + (hi->second - lo->second) * ((t - lo->first) / span);
}

float AnimationClip::length() const {
  float len = 0.0f;
  for (const auto& tr : tracks)
    if (!tr.keys.empty()) len = std::max(len, tr.keys.back().first);
  if (!sprites.empty()) len = std::max(len, sprites.back().first);
  return len;
}

}  // namespace zibbly
