/*
 * Applies a difficulty row to the scene and its clock. fromMenu and forDaily share apply and
 * differ in what they leave behind, a stored number or the daily pointer, which resume reads to
 * find the pace again.
 */
#include "run/RunSetup.hpp"

#include "platform/engine/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/ui/ParticleEffect.hpp"
#include "run/GameManager.hpp"

namespace zibbly {

void RunSetup::showSky(const DifficultyRow& row) {
  backdrops.at(index(row.difficulty))->setActive(true);
  weathers.at(index(row.difficulty))->setActive(true);
  // Keeps the row's address, not a copy, so the row must outlive the run.
  game->difficulty = &row;
}

void RunSetup::startWeather(const DifficultyRow& row) {
  for (const Ref<ParticleEffect>& fx : weatherEffects.at(index(row.difficulty))) fx->play();
}

void RunSetup::apply(const DifficultyRow& row) {
  showSky(row);
  engine().clock().setTimeScale(row.timeScale);
  if (row.weatherStart != WeatherStart::ByItself) startWeather(row);
  // A row without a chance leaves the current setting alone.
  if (row.enemyChance) game->settings.enemyProbability = *row.enemyChance;
}

void RunSetup::fromMenu(const DifficultyRow& row) {
  engine().prefs().setInt(prefkeys::kDifficulty, static_cast<int>(row.difficulty));
  apply(row);
}

void RunSetup::forDaily(const DifficultyRow& row) {
  daily = &row;
  apply(row);
}

void RunSetup::forRestart(const DifficultyRow* row) {
  if (!row) return;
  showSky(*row);
  engine().clock().setTimeScale(row->timeScale);
  // Narrower than the test in apply: a row whose weather starts from the menu alone gets no play
  // call on a restart.
  if (row->weatherStart == WeatherStart::FromMenuAndRestart) startWeather(*row);
}

void RunSetup::resume() {
  const DifficultyRow* row = daily ? daily : difficultyFromStored(engine().prefs().getInt(prefkeys::kDifficulty));
  engine().clock().setTimeScale((row ? *row : kDifficulties.front()).timeScale);
}

}  // namespace zibbly
