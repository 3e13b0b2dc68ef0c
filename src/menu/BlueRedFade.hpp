#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class Image;

/// Swings an image's colour between red and blue with game time:
/// f = (sin(t * speed) + 1) / 2 from red (f = 0) to blue (f = 1), so a full
/// swing red, blue, red lasts 2 pi / speed seconds.
class BlueRedFade : public Behaviour<BlueRedFade> {
 public:
  ZIBBLY_COMPONENT(BlueRedFade)

  /// The image whose colour is driven; taken from the same object at start.
  Ref<Image> background;
  /// Angular speed of the swing, radians per second of game time.
  float speed = 1.0f;

  void onStart() override;
  void onUpdate() override;
};

}  // namespace zibbly
