#pragma once
#include "platform/core/Vec.hpp"

// Where the in-run display stands, in canvas units (1080 x 1920, origin at
// the centre, y up). The builders place it from these; the display's tests
// measure the result on screen.
namespace zibbly::hudlayout {

struct Box {
  Vec2 centre;
  Vec2 size;
};

/// The top row: the pause button at the left, the score in the middle, the
/// run's coins at the right; 30 units below the top edge, which it keeps to
/// on a taller screen (UiAnchor).
inline constexpr float kTopRowY = 855.0f;
inline constexpr Box kPauseButton{{-445.0f, kTopRowY}, {150.0f, 150.0f}};
inline constexpr Box kScorePlate{{0.0f, kTopRowY}, {360.0f, 130.0f}};
inline constexpr Box kCoinPlate{{365.0f, kTopRowY}, {320.0f, 120.0f}};
/// The coin plate's icon, at its left end, and the gap around it.
inline constexpr float kCoinIcon = 92.0f;
inline constexpr float kPlatePadding = 14.0f;

/// The tilt hint's picture and words: high up, clear of the character's
/// start (near the bottom, at x = 0) and of its first bounces.
inline constexpr Box kTiltPicture{{0.0f, 560.0f}, {300.0f, 300.0f}};
inline constexpr Box kTiltWords{{0.0f, 350.0f}, {1000.0f, 90.0f}};

/// How tilt steering is done: on a phone, and on a desktop, where the keys
/// tilt (the hint at the start of a run and the settings' label say it).
inline constexpr const char* kTiltByPhone = "Tilt your phone to steer";
inline constexpr const char* kTiltByKeys = "Arrow keys or A / D to steer";
/// ... and on a phone whose motion sensor cannot be read, where touch steers.
inline constexpr const char* kTiltByTouch = "No motion sensor: hold a side of the screen";

/// The steering arrows, kept to the bottom edge (the top of the banner's
/// strip): their centres stand 210 units above it, 64 CSS pixels on a 360 x
/// 640 phone, so a thumb on an arrow, or just below it, never reaches the
/// banner.
inline constexpr float kArrowY = -750.0f;
inline constexpr float kArrowX = 390.0f;
inline constexpr float kArrowSize = 200.0f;

}  // namespace zibbly::hudlayout
