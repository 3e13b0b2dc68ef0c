#include "platform/input/KeyboardTilt.hpp"

#include <cmath>

namespace zibbly {

namespace {

// Moves `from` toward `to` by at most `step`, landing exactly on it rather
// than hovering a rounding error away (three steps of a third must arrive).
double approach(double from, double to, double step) {
  const double diff = to - from;
  return std::abs(diff) <= step * (1.0 + 1e-9) ? to : from + (diff > 0.0 ? step : -step);
}

}  // namespace

float KeyboardTilt::update(bool leftHeld, bool rightHeld, double realDt) {
  if (!(realDt > 0.0) || !std::isfinite(realDt)) return value();
  held_ = leftHeld || rightHeld;
  const int direction = (rightHeld ? 1 : 0) - (leftHeld ? 1 : 0);
  if (direction != 0 && direction != direction_)
    value_ = direction * kKick;
  else if (direction != 0)
    value_ = approach(value_, direction * kGlide, (kGlide - kKick) / kRiseTime * realDt);
  else
    value_ = approach(value_, 0.0, kGlide / kFallTime * realDt);
  direction_ = direction;
  return value();
}

}  // namespace zibbly
