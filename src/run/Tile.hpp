#pragma once
#include <vector>

#include "platform/assets/Sprite.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Vec.hpp"
#include "shared/PlatformKind.hpp"

namespace zibbly {

class GameManager;
class SoundBank;
class SpriteRenderer;

/// A platform of the course. Reads its kind from its tag each time it is
/// enabled, sweeps (the moving kinds), bounces the falling player, may start
/// to fall (kPlatformTraits says which kind does what), and hands itself back
/// to the run manager below the floor line.
class Tile : public Behaviour<Tile> {
 public:
  ZIBBLY_COMPONENT(Tile)

  Ref<GameManager> game;
  /// The kind its last tag named; a tag that names none keeps the previous kind.
  PlatformKind kind = PlatformKind::Normal;
  Ref<SpriteRenderer> renderer;
  /// One sprite per kind, in kind order; each platform owns its copy.
  std::vector<Sprite> looks;
  Ref<SoundBank> sfx;
  /// Set by the run manager with the tag, for a placement the way up from the
  /// start ground depends on: a normal platform then holds, in its own look
  /// if its drawn one is the broken look.
  bool mustHold = false;

  int sweepDirection() const { return direction; }
  /// The look it wears for its kind.
  const Sprite& look() const;

  void onStart() override;
  void onEnabled() override;
  void onUpdate() override;
  void onTriggerBegin(Collider2D& col) override;

 private:
  Vec3 startPosition{};
  float distance = 0;
  float speed = 0;
  int direction = 0;
  /// The normal kind's own look, before the draw replaced it.
  Sprite plainLook;
};

}  // namespace zibbly
