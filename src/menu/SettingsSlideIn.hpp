#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

/// Slides the settings switches into place when the settings button is pressed.
class SettingsSlideIn : public Behaviour<SettingsSlideIn> {
 public:
  ZIBBLY_COMPONENT(SettingsSlideIn)

  /// Canvas heights the switches land on: the music row, the effects row and
  /// the control-mode row of the settings panel (canvas units, y up).
  static constexpr float kMusicRowY = -65.6f;
  static constexpr float kEffectsRowY = -188.0f;
  static constexpr float kControlRowY = -329.4f;
  /// Length of each slide, seconds of game time.
  static constexpr float kSlideTime = 0.2f;

  Ref<GameObject> musicOn, musicOff;
  Ref<GameObject> effectsOn, effectsOff;
  Ref<GameObject> buttonMode, tiltMode;
  Ref<GameObject> panel;  // not used by any operation

  /// Starts the six slides side by side (spring curve) and returns at once.
  /// Pressing again while they run starts new slides toward the same heights.
  void slideIn();
};

}  // namespace zibbly
