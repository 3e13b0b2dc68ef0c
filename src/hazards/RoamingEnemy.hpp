#pragma once
#include <vector>

#include "platform/assets/Sprite.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Vec.hpp"

namespace zibbly {

class GameManager;
class SpriteRenderer;

/// The plainer enemy: patrols like Enemy, takes its look from its tag
/// ("EnemyType0".."EnemyType2") and ends the run the instant the player
/// touches it, shield or not, without sound, delay or advertisement. Below
/// the floor line it hands itself to the run manager's enemy pool.
class RoamingEnemy : public Behaviour<RoamingEnemy> {
 public:
  ZIBBLY_COMPONENT(RoamingEnemy)

  Ref<GameManager> game;
  Vec3 startPosition{};
  float distance = 0;
  float speed = 0;
  /// One entry per look the tags can name (three).
  std::vector<Sprite> pictures;
  std::vector<float> lookSpeeds;
  std::vector<float> lookDistances;
  Ref<SpriteRenderer> picture;
  /// 0 left, 1 right, anything else stands still; kept across placements.
  int direction = 0;
  int look = 0;
  /// The patrol keeps to |x| <= this, as Enemy's does; inside the side limits
  /// of RoamerPush, so a roamer placed from the pool is never held there.
  float patrolHalfWidth = kInfinity;

  /// Catches this enemy has made (for the run report).
  int catches() const { return caught; }

  /// Centres the patrol on the new position (moved inward as far as the
  /// sweep needs to fit the band) and takes the look from the tag.
  void onEnabled() override;
  void onUpdate() override;
  void onTriggerBegin(Collider2D& col) override;

 private:
  int caught = 0;
};

}  // namespace zibbly
