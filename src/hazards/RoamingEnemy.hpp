#pragma once
#include "hazards/PatrollingEnemy.hpp"

namespace zibbly {

/// The plainer enemy: patrols like Enemy, takes its look from its tag
/// ("EnemyType0".."EnemyType2", one look each) and ends the run the instant
/// the player touches it, shield or not, without sound, delay or
/// advertisement. Below the floor line it hands itself to the run manager's
/// enemy pool. Its band (patrolHalfWidth) is inside the side limits of
/// RoamerPush, so a roamer placed from the pool is never held there.
class RoamingEnemy : public Behaviour<RoamingEnemy, PatrollingEnemy> {
 public:
  ZIBBLY_COMPONENT(RoamingEnemy)

  /// Takes the look its tag names, where it now stands.
  void onEnabled() override;
  void onUpdate() override { patrol(); }
  void onTriggerBegin(Collider2D& col) override;
};

}  // namespace zibbly
