#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Vec.hpp"

namespace zibbly {

/// On the main camera: eases the view upward after its target, never down,
/// and drifts back to x = 0 while it climbs. Also holds a shake routine,
/// which swings the target's local height: the target is meant to be a child
/// of the character, so a shake moves the view, never the character.
class PlayerCamera : public Behaviour<PlayerCamera> {
 public:
  ZIBBLY_COMPONENT(PlayerCamera)

  float shakeOffset = 0;
  float shakeAmount = 1;
  bool shakeDownward = false;
  float dampTime = 1;
  Vec3 velocity{};
  Ref<GameObject> target;
  /// How far above the view's centre the target may get, world units: a climb
  /// faster than the smoothing follows (a flight) drags the view along.
  float maxLead = kInfinity;

  /// Swings the target's local height with a shrinking amplitude, once a frame.
  Routine shake();
  /// The next shake starts downward.
  void startShakeDownward() { shakeDownward = true; }

  void onLateUpdate() override;
};

}  // namespace zibbly
