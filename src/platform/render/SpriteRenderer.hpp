#pragma once
#include "platform/assets/Sprite.hpp"
#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"

namespace zibbly {

/// Draws a sprite centred on its object, scaled by the object's scale (a
/// negative x scale mirrors it). Higher sorting orders draw on top; equal
/// orders draw in creation order.
class SpriteRenderer : public Behaviour<SpriteRenderer> {
 public:
  ZIBBLY_COMPONENT(SpriteRenderer)
  /// Pure data for the systems: no repeating hooks.
  unsigned repeatingHooks() const override { return 0; }

  Sprite sprite;
  Color color{};
  int sortingOrder = 0;
  /// Draw size in world units; zero means the sprite's own size.
  Vec2 drawSize{};
  /// A stretch of the drawn picture alone (squash and stretch): its width
  /// and height times these, about the bottom of its box, so a squashed
  /// character keeps its feet where they were. The bounds ignore it.
  Vec2 pose{1.0f, 1.0f};

  /// World-space size of what is drawn (sprite size times |scale|).
  Vec2 boundsSize() const;
  /// World-space centre of the drawn box.
  Vec3 boundsCenter() const;
};

}  // namespace zibbly
