/*
 * Adds the climb's entry and a random offset in semitones, then converts the sum to a rate once.
 */
#include "platform/audio/PitchVariation.hpp"

#include <algorithm>
#include <cmath>

namespace zibbly {

float PitchVariation::rateOf(float semitones) { return std::exp2(semitones / 12.0f); }

float PitchVariation::next(double now) {
  float semitones = 0.0f;
  if (!climb.empty()) {
    // last_ begins at minus infinity, so with a finite window the first start takes row 0.
    row_ = now - last_ <= climbWindow ? std::min(row_ + 1, climb.size() - 1) : 0;
    semitones = climb[row_];
  }
  last_ = now;
  if (spread > 0.0f) semitones += random_.range(-spread, spread);
  return rateOf(semitones);
}

}  // namespace zibbly
