#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Vec.hpp"

namespace zibbly {

/// Grows the sprite on its object, keeping its shape, until it covers the
/// main camera's view: a backdrop authored for the world's 9:16 view still
/// fills a taller one (it is cropped at the sides instead). On a view of the
/// authored shape, or a smaller one, the sprite keeps the size the scene
/// gave it. Applied after every frame's work, before it is drawn.
class CoverView : public Behaviour<CoverView> {
 public:
  ZIBBLY_COMPONENT(CoverView)

  void onStart() override;
  void onLateUpdate() override;

 private:
  Vec2 authored_{};  // the sprite's size as the scene set it
};

}  // namespace zibbly
