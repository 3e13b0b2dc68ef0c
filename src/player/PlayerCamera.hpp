#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Vec.hpp"

namespace zibbly {

/// On the main camera: eases the view upward after its target, never down,
/// and drifts back to x = 0 while it climbs. Also holds a shake routine.
class PlayerCamera : public Behaviour<PlayerCamera> {
 public:
  ZIBBLY_COMPONENT(PlayerCamera)

  float yPos = 0;
  float shakeAmount = 1;
  bool flip = false;
  float dampTime = 1;
  Vec3 velocity{};
  Ref<GameObject> target;

  /// Swings the target's local height with a shrinking amplitude, once a frame.
  Routine CamShake();
  /// The next shake starts downward.
  void animPly() { flip = true; }

  void onLateUpdate() override;
};

}  // namespace zibbly
