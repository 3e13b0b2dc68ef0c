#pragma once
#include "platform/core/Component.hpp"

namespace zibbly {

/// A quit button handler that does nothing; the menu quits through MenuController::quit.
class QuitApplication : public Behaviour<QuitApplication> {
 public:
  ZIBBLY_COMPONENT(QuitApplication)

  void quit() {}
};

}  // namespace zibbly
