/*
 * Turns an elapsed fraction into an eased one and matches easetype text to a curve; neither
 * function keeps state.
 */
#include "platform/tween/Ease.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

namespace zibbly {

float easeValue(Ease ease, float p) {
  // NaN also lands on 0: a broken fraction must not poison a position.
  const double t = p >= 1.0f ? 1.0 : (p > 0.0f ? static_cast<double>(p) : 0.0);
  switch (ease) {
    case Ease::Linear: return static_cast<float>(t);
    case Ease::Spring: {
      const double u = 1.0 - t;
      // At t = 0.5 the wave is about 0.157, so the result is (0.157 + 0.5) * 1.6, about 1.05:
      // already past the target.
      const double wave = std::sin(t * std::numbers::pi * (0.2 + 2.5 * t * t * t)) * std::pow(u, 2.2);
      return static_cast<float>((wave + t) * (1.0 + 1.2 * u));
    }
  }
  return static_cast<float>(t);
}

std::optional<Ease> easeFromName(std::string_view name) {
  std::string lower(name);
  // The unsigned char parameter matters: std::tolower is undefined for negative char values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "linear") return Ease::Linear;
  if (lower == "spring") return Ease::Spring;
  return std::nullopt;
}

}  // namespace zibbly
