#pragma once
#include <string>

#include "platform/core/Component.hpp"

namespace zibbly {

/// Makes a hint speak of the device the player has: with an accelerometer (a
/// phone) its words and picture are about tilting it, without one (a
/// desktop) about the keys, and on a phone whose motion sensor cannot be read
/// (Input::tiltByTouch) about touch, which steers in its place. Each time its
/// object is shown it sets the Text and the Image on that object, if there
/// are any.
class DeviceHint : public Behaviour<DeviceHint> {
 public:
  ZIBBLY_COMPONENT(DeviceHint)

  std::string phoneWords, keysWords, touchWords;
  /// Sprite resource names; empty leaves the picture as it is.
  std::string phonePicture, keysPicture, touchPicture;

  void onEnabled() override;
};

}  // namespace zibbly
