#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

/// Keeps one roaming enemy inside the playfield's band: whenever it reaches
/// a side limit it is pushed back in by the frame time plus 0.2 units. The
/// push also lifts it by the height of this component's object (lowers it
/// on the right), so the carrier normally stands at height 0.
class RoamerPush : public Behaviour<RoamerPush> {
 public:
  ZIBBLY_COMPONENT(RoamerPush)

  /// The side limits, world x (inside the view's half-width of 4.5).
  static constexpr float kLeftLimit = -4.1f;
  static constexpr float kRightLimit = 4.1f;
  /// The push beyond the frame time, world units.
  static constexpr float kPush = 0.2f;

  Ref<GameObject> roamer;

  void onUpdate() override;
};

}  // namespace zibbly
