/*
 * Starts one spring slide for each of six switches, changing only y. The on and off objects of a
 * setting share a height, so whichever is visible lands in the same row.
 */
#include "menu/SettingsSlideIn.hpp"

#include "platform/tween/Tween.hpp"

namespace zibbly {

void SettingsSlideIn::setting_press() {
  auto slide = [](const Ref<GameObject>& obj, float y) {
    Tween::moveTo(*obj, {{"y", y}, {"time", kSlideTime}}, "spring");
  };
  slide(sound_on, kMusicRowY);
  slide(sound_off, kMusicRowY);
  slide(sensor, kControlRowY);
  slide(sfx_off, kEffectsRowY);
  slide(sfx_on, kEffectsRowY);
  slide(manul, kControlRowY);
}

}  // namespace zibbly
