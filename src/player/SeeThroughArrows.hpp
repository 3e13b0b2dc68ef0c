#pragma once
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class Image;
class SpriteRenderer;

/// Keeps the on-screen arrows from hiding the character: while its picture
/// overlaps an arrow on screen, that arrow fades to kSeeThrough, and back to
/// kShown once the character is clear of it. The fade takes kFadeTime of real
/// time, so it runs the same in every sky's time scale.
class SeeThroughArrows : public Behaviour<SeeThroughArrows> {
 public:
  ZIBBLY_COMPONENT(SeeThroughArrows)

  /// An arrow's opacity with nothing behind it.
  static constexpr float kShown = 0.7f;
  /// An arrow's opacity with the character behind it.
  static constexpr float kSeeThrough = 0.25f;
  /// Seconds from one to the other.
  static constexpr float kFadeTime = 0.15f;

  std::vector<Ref<Image>> arrows;
  Ref<SpriteRenderer> character;

  void onUpdate() override;
};

}  // namespace zibbly
