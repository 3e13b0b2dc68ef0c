#include "platform/core/Clock.hpp"

#include <algorithm>
#include <cmath>

namespace zibbly {

bool Clock::setTimeScale(float scale) {
  if (!(scale >= 0.0f) || !std::isfinite(scale)) return false;
  timeScale_ = scale;
  return true;
}

void Clock::beginFrame(double realElapsed) {
  ++frame_;
  realFrameTime_ = std::max(0.0, realElapsed);
  // Clamp after scaling: the cap bounds the fixed steps per frame at (1/3)/F.
  frameTime_ = std::min(realFrameTime_ * static_cast<double>(timeScale_), kMaxFrameTime);
  gameTime_ += frameTime_;
}

bool Clock::beginFixedStep() {
  if (fixedTime_ + kFixedStep <= gameTime_ + kEpsilon) {
    fixedTime_ += kFixedStep;
    inFixed_ = true;
    return true;
  }
  inFixed_ = false;
  return false;
}

}  // namespace zibbly
