#pragma once
#include "platform/core/Component.hpp"

namespace zibbly {

/// Keeps its object (its root, with the whole tree) alive across scene loads,
/// from its start on. It does not look for an earlier copy: reloading a scene
/// that holds one adds the scene's new copy beside the surviving one.
class KeepAcrossLoads : public Behaviour<KeepAcrossLoads> {
 public:
  ZIBBLY_COMPONENT(KeepAcrossLoads)

  void onStart() override;
};

}  // namespace zibbly
