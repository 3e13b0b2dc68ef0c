#pragma once
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class GameManager;
class Text;

/// The in-run display, and the one place that decides when each of its
/// pieces shows: at the start of a run (by the way it started), at its end,
/// and, every frame, the score while the run is not paused. The builders
/// make the pieces and file each under the rule it follows; a new piece that
/// lives and ends with the run needs only to be added to `duringRun`.
class InRunDisplay : public Behaviour<InRunDisplay> {
 public:
  ZIBBLY_COMPONENT(InRunDisplay)

  /// How a run began, which decides what of the display comes up.
  enum class Start {
    /// Picked in the menu: the whole display.
    FromMenu,
    /// Straight into a run after a scene load: all but `runInfo`.
    DirectRestart,
    /// The panel buttons' "playBtn": the root alone.
    PlayButton,
  };

  /// The display's root ("gc"): everything below it shows while it does.
  Ref<GameObject> hud;
  /// The pause button ("menuss"): shown when a run starts, hidden when it
  /// ends so it is not pressed again.
  Ref<GameObject> pauseControls;
  /// "info_Desk": shown when a run starts from the menu only.
  Ref<GameObject> runInfo;
  /// Shown when a run starts and hidden when it ends: the run's coins and
  /// the plates that go with the run.
  std::vector<Ref<GameObject>> duringRun;
  /// Shown when the run ends: the card's coin count.
  std::vector<Ref<GameObject>> afterRun;
  /// The score, drawn while the run is not paused (also after its end).
  Ref<Text> score;
  Ref<GameManager> game;

  void showRun(Start how);
  void showRunOver();
  /// Hides the whole display (the scene is about to load into a new run).
  void hide();

  /// The score: shown and brought up to date while the run is not paused.
  void onLateUpdate() override;
};

}  // namespace zibbly
