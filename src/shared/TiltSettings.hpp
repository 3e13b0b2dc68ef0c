#pragma once
#include <array>

namespace zibbly::tiltsettings {

// How the player has the tilt set in the settings: how strongly the tilt
// steers, and the angle the phone is held at that counts as level. Kept
// under keys of the game's own (PrefKeys.hpp, "zb."), written only once the
// player changes them; the defaults steer exactly as the tilt reads.

/// The sensitivity steps, 1 .. kSteps, and what each multiplies the tilt by.
/// The middle one is the tilt as it reads; each step up or down is about a
/// quarter more or less, so the ends stay within the reach of a hand (a
/// glide of 6 to 16 units a second for a phone held 10 degrees off level).
inline constexpr int kSteps = 5;
inline constexpr int kDefaultStep = 3;
inline constexpr std::array<float, kSteps> kGains = {0.6f, 0.8f, 1.0f, 1.25f, 1.6f};

/// The gain of a stored step; a step outside 1 .. kSteps counts as the default.
inline float gainOf(int step) {
  return step >= 1 && step <= kSteps ? kGains[static_cast<std::size_t>(step - 1)] : 1.0f;
}
/// The step a stored value stands for (the default for one outside 1 .. kSteps).
inline int stepOf(int stored) { return stored >= 1 && stored <= kSteps ? stored : kDefaultStep; }

/// The level is kept in thousandths of g (the sideways tilt the phone read
/// when the player pressed "level here"), within +-kLevelLimit: a phone held
/// more than about 37 degrees off flat is no level to steer from.
inline constexpr int kLevelLimit = 600;
inline float levelOf(int milliG) {
  const int m = milliG < -kLevelLimit ? -kLevelLimit : milliG > kLevelLimit ? kLevelLimit : milliG;
  return static_cast<float>(m) / 1000.0f;
}

}  // namespace zibbly::tiltsettings
