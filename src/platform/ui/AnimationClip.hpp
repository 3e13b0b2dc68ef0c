#pragma once
#include <string>
#include <utility>
#include <vector>

namespace zibbly {

/// One keyframed property of a clip: values at times (seconds), linear in
/// between, held before the first key and after the last.
struct AnimationTrack {
  enum class Property {
    /// Added to the object's local position (the clip moves it relative to
    /// wherever else it is put).
    OffsetX,
    OffsetY,
    /// The object's local scale, absolute.
    ScaleX,
    ScaleY,
    /// The alpha of the CanvasGroup on the same object.
    Alpha,
  };
  Property property = Property::OffsetY;
  /// (time, value), in ascending time.
  std::vector<std::pair<float, float>> keys;

  float sample(float t) const;
};

/// A named animation: tracks of simple properties and sprite swaps.
struct AnimationClip {
  std::string name;
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  /// (time, sprite resource name), in ascending time: from each time on, the
  /// Image (or SpriteRenderer) of the same object shows that sprite.
  std::vector<std::pair<float, std::string>> sprites;

  /// The time of the last key of any track or swap.
  float length() const;
};

}  // namespace zibbly
