#pragma once
#include <cstddef>
#include <limits>
#include <vector>

#include "platform/core/Random.hpp"

namespace zibbly {

/// How the pitch of a sound heard again and again varies from one start to
/// the next, so that it does not ring the same each time: a small random
/// spread around its own pitch, and a climb for starts in quick succession
/// (a row of coins rises like a scale), back to the foot after a pause.
///
/// The random spread draws from a generator of its own, seeded the same
/// for every variation: the game's random draws are never touched, and the
/// same starts at the same moments give the same pitches.
class PitchVariation {
 public:
  /// Semitones either way, drawn afresh at each start.
  float spread = 0.0f;
  /// Semitones above its pitch of the first, second, ... start of a quick
  /// row; past its end the row stays on the last. Empty: no climb.
  std::vector<float> climb;
  /// Seconds between two starts that still count as one row.
  double climbWindow = 0.0;

  /// The rate a sound starting at `now` (seconds) plays at: 1 as recorded,
  /// 2 an octave higher.
  float next(double now);
  /// A number of semitones as a rate.
  static float rateOf(float semitones);

 private:
  static constexpr std::uint32_t kSeed = 0x5EED7;
  Random random_{kSeed};
  std::size_t row_ = 0;
  double last_ = -std::numeric_limits<double>::infinity();
};

}  // namespace zibbly
