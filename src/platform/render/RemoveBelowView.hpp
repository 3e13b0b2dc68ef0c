#pragma once
#include "platform/core/Component.hpp"

namespace zibbly {

/// Destroys its object once the whole of it has dropped below the bottom of
/// the main camera's view: scenery that only falls is gone once it can no
/// longer be seen, rather than falling on for ever. Its height is its sprite's, if it has one.
class RemoveBelowView : public Behaviour<RemoveBelowView> {
 public:
  ZIBBLY_COMPONENT(RemoveBelowView)

  void onUpdate() override;
};

}  // namespace zibbly
