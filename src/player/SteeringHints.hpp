#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class CanvasGroup;

/// Shows the steering hints of the current control mode when a run starts,
/// if they are due: the first run in that mode ("sd" / "td" missing), and
/// again after a run that ended below 100 points (the run manager writes 1).
/// Whatever is shown fades out over 10 seconds of game time.
///
/// Put it on an object that becomes active when the run starts, so it reads
/// the control mode the player picked in the menu.
class SteeringHints : public Behaviour<SteeringHints> {
 public:
  ZIBBLY_COMPONENT(SteeringHints)

  /// Opacity groups of the four hints (on lc1, rc1, sensor1 and pic1).
  Ref<CanvasGroup> leftTouchFade, rightTouchFade, tiltWordsFade, tiltPictureFade;
  /// The hint objects: lc1 and rc1 for button steering, sensor1 and pic1 for
  /// tilt steering. Inactive in the scene until they are due.
  Ref<GameObject> leftTouchHint, rightTouchHint, tiltWordsHint, tiltPictureHint;
  /// The fade value, the opacity of all four groups.
  float fade = 1.0f;

  void onStart() override;
  void onUpdate() override;
};

}  // namespace zibbly
