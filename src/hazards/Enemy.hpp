#pragma once
#include <vector>

#include "platform/assets/Sprite.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Vec.hpp"

namespace zibbly {

class AudioSource;
class GameManager;
class PlayerCamera;
class SpriteRenderer;
class AdsController;

/// A pooled enemy. Each placement draws one of six looks (picture, speed,
/// patrol distance); the enemy then patrols left and right around where it
/// was placed. A touch with the player's energy shield up blows it up for
/// good; without the shield the player drops through everything and, one
/// second of game time later, an interstitial is offered and the run ends.
/// Below the floor line it goes back to the pool.
class Enemy : public Behaviour<Enemy> {
 public:
  ZIBBLY_COMPONENT(Enemy)

  /// Gravity scale of a caught player: it drops fast, out of the view.
  static constexpr float kCaughtGravityScale = 3.0f;
  /// Seconds of game time between the catch and the end of the run.
  static constexpr float kCatchDelay = 1.0f;
  /// Seconds the explosion stays on screen.
  static constexpr float kExplosionLife = 0.5f;
  /// The device's buzz where it has a vibrator: a catch is felt longer than
  /// an enemy popping on the shield.
  static constexpr int kCatchBuzzMs = 120;
  static constexpr int kShieldPopBuzzMs = 40;

  Ref<AudioSource> catchSound;
  Ref<GameObject> explosionTemplate;
  /// The player's energy shield; it is up while this object is active.
  Ref<GameObject> shield;
  Ref<PlayerCamera> camera;
  Ref<AdsController> ads;
  Ref<GameManager> game;
  Vec3 startPosition{};
  float distance = 0;
  float speed = 0;
  std::vector<Sprite> pictures;
  std::vector<float> lookSpeeds;
  std::vector<float> lookDistances;
  Ref<SpriteRenderer> picture;
  /// 0 left, 1 right, anything else stands still; kept across placements.
  int direction = 0;
  int look = 0;
  /// The patrol keeps to |x| <= this (world units): the scene sets the view's
  /// half-width less the enemy's own, so it never reaches in from off screen.
  float patrolHalfWidth = kInfinity;

  /// Offers the interstitial and ends the run, one second after a catch.
  Routine endRunAfterCatch();

  /// Catches this enemy has made (for the run report).
  int catches() const { return caught; }

  /// Centres the patrol on the new position (moved inward as far as the
  /// sweep needs to fit the band) and draws the look; the direction and the
  /// mirroring carry over from the last placement.
  void onEnabled() override;
  void onUpdate() override;
  void onTriggerBegin(Collider2D& col) override;

 private:
  int caught = 0;
};

/// The centre of a patrol of `distance` either side of a placement at `x`,
/// moved inward just enough for the sweep to fit |x| <= halfWidth; a sweep
/// wider than the band is narrowed to it (`distance` is updated).
float fitPatrol(float x, float& distance, float halfWidth);

/// A buzz of the device, shared by the enemies; the audio system lets it
/// through only while the effects are heard.
void buzz(Engine& engine, int milliseconds);

/// What a catch does to the player, shared by the enemies: its body stops and
/// drops fast (kCaughtGravityScale), and its shape `col` takes no more contacts.
void holdCaughtPlayer(Collider2D& col);

/// One patrol step shared by the enemies: moves `self` by speed * dt along x
/// in `direction`, and turns it (with the mirroring) in the first frame it is
/// strictly more than `distance` past `startX`. It never passes the band
/// |x| <= halfWidth: there it stops on the edge and turns the same way.
void patrolStep(GameObject& self, int& direction, float startX, float distance, float speed, float dt, float halfWidth);

}  // namespace zibbly
