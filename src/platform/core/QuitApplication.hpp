#pragma once
#include "platform/core/Component.hpp"

namespace zibbly {

/// A quit button handler that does nothing, for a scene to bind where a
/// button must have one; quitting is the game's own handler's job.
class QuitApplication : public Behaviour<QuitApplication> {
 public:
  ZIBBLY_COMPONENT(QuitApplication)

  void quit() {}
};

}  // namespace zibbly
