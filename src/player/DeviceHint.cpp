#include "player/DeviceHint.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace zibbly {

void DeviceHint::onEnabled() {
  const bool phone = engine().input().hasAccelerometer();
  if (Text* t = gameObject().getComponent<Text>()) t->setText(phone ? phoneWords : keysWords);
  const std::string& picture = phone ? phonePicture : keysPicture;
  if (Image* img = gameObject().getComponent<Image>(); img && !picture.empty()) img->setSprite(picture);
}

}  // namespace zibbly
