#pragma once
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class GameManager;
class InRunDisplay;
class RunEndBeat;
class RunSetup;

/// Decides at scene start whether the scene opens on the start panel or goes
/// straight into a run at the stored difficulty ("againnn" = 1), owns the
/// start and game-over panels and the named button actions.
class PanelController : public Behaviour<PanelController> {
 public:
  ZIBBLY_COMPONENT(PanelController)

  Ref<GameObject> menuContent;
  /// Applies the stored difficulty of a direct restart.
  Ref<RunSetup> setup;
  Ref<InRunDisplay> display;
  Ref<GameManager> game;
  Ref<GameObject> startPanel;
  Ref<GameObject> gameOverPanel;
  /// The moment before the card in which the end of the run is seen; none
  /// shows the card at once.
  Ref<RunEndBeat> beat;

  /// Performs the action named by a button.
  void performAction(const std::string& nameOfButton);
  /// Shows the game-over panel, after the beat, and puts the camera back
  /// where the run started (the run manager's resetCamera) as it shows.
  void showGameOverScreen();

  void onStart() override;
  void onQuit() override;

 private:
  void showCard();

  bool cardShown_ = false;
};

}  // namespace zibbly
