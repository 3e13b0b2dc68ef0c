#pragma once
#include "platform/core/Component.hpp"

namespace zibbly {

/// The run as the character's behaviours see it: whether it is on, and a
/// way to end it. The run manager keeps it (GameManager is one); the
/// character reaches it through this, and so knows nothing else of the run.
class RunState : public Component {
 public:
  /// True from creation until the run is started, and after a pause of the
  /// run manager's own (the clock's pause does not set it).
  bool isGamePaused = true;
  /// Set once the run has ended: coins are no longer stored and the score
  /// stands; nothing clears it (a new run loads the scene afresh).
  bool isGameOver = false;

  /// Ends the run: the game-over card, the best score, the display's swap.
  /// Once: a run already over is left as it is.
  virtual void endGame() = 0;
};

}  // namespace zibbly
