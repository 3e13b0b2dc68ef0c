#include "platform/core/ScreenFit.hpp"

#include <algorithm>
#include <cmath>

namespace zibbly {

PixelRect fitViewport(int width, int height, float stripPerWidth, float bottomInset) {
  if (width <= 0 || height <= 0) return {};
  const double tall = static_cast<double>(kGameAspectH) / kGameAspectW;
  const double k = std::max(0.0f, stripPerWidth);
  const double above = static_cast<double>(height) - std::max(0.0f, bottomInset);
  // The column whose area above the strip is exactly 9:16; rounded up, so
  // the area is never short of it (the engine centres a 9:16 box in a hair
  // more).
  const double exact = above / (tall + k);
  int w = width;
  if (exact < width - 1e-6) w = std::clamp(static_cast<int>(std::ceil(exact - 1e-9)), 1, width);
  return {(width - w) / 2, 0, w, height};
}

}  // namespace zibbly
