#include "player/DeviceHint.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace zibbly {

// Touch is considered only when there is an accelerometer, so exactly one of the three sets is
// chosen. Words are set even when empty, while an empty picture name is skipped.
void DeviceHint::onEnabled() {
  const Input& in = engine().input();
  const bool phone = in.hasAccelerometer(), touch = phone && in.tiltByTouch();
  if (Text* t = gameObject().getComponent<Text>()) t->setText(touch ? touchWords : phone ? phoneWords : keysWords);
  const std::string& picture = touch ? touchPicture : phone ? phonePicture : keysPicture;
  if (Image* img = gameObject().getComponent<Image>(); img && !picture.empty()) img->setSprite(picture);
}

}  // namespace zibbly
