#pragma once
#include <array>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"
#include "shared/Difficulty.hpp"

namespace zibbly {

class GameManager;
class ParticleEffect;

/// Puts a difficulty into effect: the one place a DifficultyRow is applied,
/// for a run picked in the menu and for a direct restart alike. The run
/// manager keeps the row for the run (its best score, the pace after a pause).
///
/// The two ways differ only where the row says so: a run from the menu
/// stores its difficulty and takes the row's enemy chance, while a direct
/// restart keeps the scene's enemy chance and starts only the weather the
/// row's WeatherStart gives it.
class RunSetup : public Behaviour<RunSetup> {
 public:
  ZIBBLY_COMPONENT(RunSetup)

  /// Each difficulty's backdrop and weather object, and the particle effects
  /// of its weather (the first on the weather object, a far layer after it),
  /// in the order of kDifficulties.
  std::array<Ref<GameObject>, kDifficultyCount> backdrops, weathers;
  std::array<std::vector<Ref<ParticleEffect>>, kDifficultyCount> weatherEffects;
  Ref<GameManager> game;
  /// A daily climb's row, once one is under way: its pace, not the stored
  /// difficulty's, comes back after a pause.
  const DifficultyRow* daily = nullptr;

  /// A run picked in the menu: shows the sky, stores the difficulty under
  /// "gamePlay", sets the pace, starts the weather and, where the row has
  /// one, the enemy chance.
  void fromMenu(const DifficultyRow& row);
  /// A direct restart at the stored difficulty: the sky and the pace, and
  /// the weather a restart starts. An unknown difficulty (nullptr) leaves
  /// sky, pace and weather as they are; the run then keeps no best score of
  /// its own.
  void forRestart(const DifficultyRow* row);
  /// A daily climb: the sky, the pace, the weather and the enemy chance of
  /// a run picked in the menu, with the stored difficulty left as it is.
  void forDaily(const DifficultyRow& row);
  /// Back from the pause: the pace of the stored difficulty, or the first
  /// difficulty's when no row has the stored number.
  void resume();

 private:
  void showSky(const DifficultyRow& row);
  void startWeather(const DifficultyRow& row);
  void apply(const DifficultyRow& row);
};

}  // namespace zibbly
