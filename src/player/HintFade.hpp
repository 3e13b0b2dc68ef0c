#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class CanvasGroup;

/// Fades one interface group out over 10 seconds of game time, and again
/// from full opacity whenever `fade` is set back to 1 (the settings menu does
/// that when a control mode is picked).
///
/// The fade follows the time scale and stands still at 0. Once `fade` has passed
/// -1 (20 seconds after the last restart) the group's opacity is left alone.
class HintFade : public Behaviour<HintFade> {
 public:
  ZIBBLY_COMPONENT(HintFade)

  /// The group that fades.
  Ref<CanvasGroup> group;
  /// The fade value, used as the group's opacity.
  float fade = 1.0f;

  void onUpdate() override;
};

}  // namespace zibbly
