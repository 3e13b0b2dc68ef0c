#pragma once
#include <cstddef>
#include <vector>

#include "platform/assets/Sprite.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Vec.hpp"

namespace zibbly {

class Collider2D;
class Engine;
class GameManager;
class SpriteRenderer;

/// What Enemy and RoamingEnemy share: a look taken at each placement (its
/// picture, speed and patrol distance), the patrol left and right around
/// where the enemy was placed, the way back to the run manager's pool below
/// the floor line, and the hold a catch puts on the player. They differ in
/// how the look is chosen and in what a touch does.
class PatrollingEnemy : public Component {
 public:
  /// Gravity scale of a caught player: it drops fast, out of the view.
  static constexpr float kCaughtGravityScale = 3.0f;
  /// The device's buzz where it has a vibrator: a catch is felt longer than
  /// an enemy popping on the shield.
  static constexpr int kCatchBuzzMs = 120;
  static constexpr int kShieldPopBuzzMs = 40;

  /// A look as the enemy wears it: the loaded picture with its patrol.
  struct Look {
    Sprite picture;
    float speed = 0;
    float distance = 0;
  };

  Ref<GameManager> game;
  Vec3 startPosition{};
  float distance = 0;
  float speed = 0;
  /// The looks it can take, in the order their numbers name them.
  std::vector<Look> looks;
  Ref<SpriteRenderer> picture;
  /// 0 left, 1 right, anything else stands still; kept across placements.
  int direction = 0;
  int look = 0;
  /// The patrol keeps to |x| <= this (world units): the scene sets the view's
  /// half-width less the enemy's own, so it never reaches in from off screen.
  float patrolHalfWidth = kInfinity;

  /// Catches this enemy has made (for the run report).
  int catches() const { return caught; }

 protected:
  /// Takes look `n` where the enemy now stands: its picture, speed and
  /// distance, with the patrol centred there (moved inward as far as the
  /// sweep needs to fit the band). The direction and the mirroring carry over.
  void takeLook(int n);
  /// One frame of the patrol, then back to the pool below the floor line.
  void patrol();
  /// What a catch does to the player: its body stops and drops fast, its
  /// shape `col` takes no more contacts; counted for the report.
  void catchPlayer(Collider2D& col);

 private:
  int caught = 0;
};

/// The centre of a patrol of `distance` either side of a placement at `x`,
/// moved inward just enough for the sweep to fit |x| <= halfWidth; a sweep
/// wider than the band is narrowed to it (`distance` is updated).
float fitPatrol(float x, float& distance, float halfWidth);

/// One patrol step: moves `self` by speed * dt along x in `direction`, and
/// turns it (with the mirroring) in the first frame it is strictly more than
/// `distance` past `startX`. It never passes the band |x| <= halfWidth:
/// there it stops on the edge and turns the same way.
void patrolStep(GameObject& self, int& direction, float startX, float distance, float speed, float dt, float halfWidth);

/// A buzz of the device; the audio system lets it through only while the
/// effects are heard.
void buzz(Engine& engine, int milliseconds);

}  // namespace zibbly
