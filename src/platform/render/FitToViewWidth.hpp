#pragma once
#include "platform/core/Component.hpp"

namespace zibbly {

/// Stretches the sprite of its object horizontally to the width of the main
/// camera's view, once when it starts. Only the local x scale follows the
/// screen; y stays 1, and the parent's scale is not taken into account.
class FitToViewWidth : public Behaviour<FitToViewWidth> {
 public:
  ZIBBLY_COMPONENT(FitToViewWidth)

  /// Sets the local scale to (view width / sprite width, 1, 1). Does nothing
  /// without a sprite renderer on the object; leaves (1, 1, 1) when the
  /// renderer has no sprite (or one without width) or there is no main camera.
  void resize();

  void onStart() override { resize(); }
};

}  // namespace zibbly
