/*
 * Both switches of a pair go to the same row height, so whichever is showing lands in the same
 * place; one lambda gives all six equal timing.
 */
#include "menu/SettingsSlideIn.hpp"

#include "platform/tween/Tween.hpp"

namespace zibbly {

void SettingsSlideIn::slideIn() {
  auto slide = [](const Ref<GameObject>& obj, float y) {
    Tween::moveTo(*obj, {{"y", y}, {"time", kSlideTime}}, "spring");
  };
  slide(musicOn, kMusicRowY);
  slide(musicOff, kMusicRowY);
  slide(tiltMode, kControlRowY);
  slide(effectsOff, kEffectsRowY);
  slide(effectsOn, kEffectsRowY);
  slide(buttonMode, kControlRowY);
}

}  // namespace zibbly
