#pragma once
#include "hazards/PatrollingEnemy.hpp"

namespace zibbly {

class AdsController;
class AudioSource;
class PlayerCamera;

/// A pooled enemy. Each placement draws one of six looks (picture, speed,
/// patrol distance); the enemy then patrols left and right around where it
/// was placed. A touch with the player's energy shield up blows it up for
/// good; without the shield the player drops through everything and, one
/// second of game time later, an interstitial is offered and the run ends.
/// Below the floor line it goes back to the pool.
class Enemy : public Behaviour<Enemy, PatrollingEnemy> {
 public:
  ZIBBLY_COMPONENT(Enemy)

  /// Seconds of game time between the catch and the end of the run.
  static constexpr float kCatchDelay = 1.0f;
  /// Seconds the explosion stays on screen.
  static constexpr float kExplosionLife = 0.5f;

  Ref<AudioSource> catchSound;
  Ref<GameObject> explosionTemplate;
  /// The player's energy shield; it is up while this object is active.
  Ref<GameObject> shield;
  Ref<PlayerCamera> camera;
  Ref<AdsController> ads;

  /// Offers the interstitial and ends the run, one second after a catch.
  Routine endRunAfterCatch();

  /// Draws a look where it now stands (the run manager's "EnemyType" tag
  /// does not pick it).
  void onEnabled() override;
  void onUpdate() override { patrol(); }
  void onTriggerBegin(Collider2D& col) override;
};

}  // namespace zibbly
