#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class Button;
class Text;

/// The settings' tilt rows: how strongly the tilt steers (a few steps, less
/// and more), and "level here", which takes the angle the phone is held at
/// as level. Both are kept under the game's own keys (zb.tiltSensitivity,
/// zb.tiltLevel: TiltSettings.hpp), written only when the player changes
/// them, and applied to the input's tilt calibration when the scene starts
/// and at each change. The rows' widgets may come later than the start (the
/// scene builds them when the settings first open): showRows fills them.
///
/// "Level here" needs a motion sensor that reports: without one its button
/// does not press and the row says why (the keys tilt on a desktop, touch
/// steers on a phone whose sensor is missing or refused). The sensitivity
/// works for every tilt, the keys' too.
class TiltControls : public Behaviour<TiltControls> {
 public:
  ZIBBLY_COMPONENT(TiltControls)

  Ref<Text> sensitivityText;  // the step, "3"
  Ref<Text> levelText;        // the level held, or why there is none
  Ref<Button> levelButton;
  Ref<Button> lessButton, moreButton;

  void lessSensitive();
  void moreSensitive();
  void levelHere();
  /// Shows the stored settings on the rows' widgets, once they are set.
  void showRows();

  void onStart() override;
  /// Keeps the level row in step with the sensor, which a page may only
  /// find, or lose, after the menu is up.
  void onUpdate() override;

 private:
  void apply();
  void setStep(int step);
  void showLevel();
  int shownSource_ = -1;  // the tilt source the level row last showed
};

}  // namespace zibbly
