/*
 * Fills the labels from the store before activating the panel, so it never opens on old figures;
 * closing only hides it.
 */
#include "menu/StatsPanel.hpp"

#include <string>

#include "platform/engine/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/ui/Text.hpp"
#include "shared/DailyRecords.hpp"
#include "shared/PrefKeys.hpp"

namespace zibbly {

namespace {

// Adding 50 before the whole-number division rounds to the nearest metre: 1249 gives 12 and 1250
// gives 13. This holds for heights from 0 up.
std::string metres(int hundredths) { return std::to_string((hundredths + 50) / 100) + " m"; }

}  // namespace

void StatsPanel::open() {
  const PrefStore& prefs = engine().prefs();
  runs->setText(std::to_string(prefs.getInt(prefkeys::kRunsPlayed)));
  coins->setText(std::to_string(prefs.getInt(prefkeys::kCoinsEarned)));
  for (const DifficultyRow& row : kDifficulties)
    skies.at(index(row.difficulty))
        ->setText(std::to_string(prefs.getInt(row.bestScoreKey)) + "  /  " + metres(prefs.getInt(row.bestHeightKey)));
  const DailyRecords daily(prefs);
  const int days = daily.streak(daily::today());
  streak->setText(std::to_string(days) + (days == 1 ? " day" : " days"));
  const auto best = daily.bestOfAll();
  // With no daily climb to report, best is empty and must not be dereferenced.
  bestDaily->setText(best ? std::to_string(best->score) + "  /  " + metres(best->height) : "none yet");
  panel->setActive(true);
}

void StatsPanel::close() { panel->setActive(false); }

}  // namespace zibbly
