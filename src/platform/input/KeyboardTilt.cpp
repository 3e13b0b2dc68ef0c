#include "platform/input/KeyboardTilt.hpp"

#include <cmath>

namespace zibbly {

float KeyboardTilt::update(bool leftHeld, bool rightHeld, double realDt) {
  held_ = leftHeld || rightHeld;
  const double target = (rightHeld ? 1.0 : 0.0) - (leftHeld ? 1.0 : 0.0);
  if (realDt > 0.0 && std::isfinite(realDt)) {
    const double step = kRate * realDt;
    const double diff = target - value_;
    // Land exactly on the target instead of hovering a rounding error away.
    value_ = std::abs(diff) <= step ? target : value_ + (diff > 0.0 ? step : -step);
  }
  return value();
}

}  // namespace zibbly
