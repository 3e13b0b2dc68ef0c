/*
 * Tracks the player's highest point and, in the first late update that finds the game over,
 * commits the run's figures; kept_ then stops any second count.
 */
#include "run/RunStats.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "player/PickupCollector.hpp"
#include "player/Player.hpp"
#include "run/GameManager.hpp"
#include "shared/Difficulty.hpp"
#include "shared/PrefKeys.hpp"

namespace zibbly {

void RunStats::onLateUpdate() {
  // A pause holds tracking back only before the first sample.
  if (kept_ || (!started_ && game->isGamePaused)) return;
  const float y = game->player->gameObject().position().y;
  highest_ = started_ ? std::max(highest_, y) : y;
  started_ = true;
  if (!game->isGameOver) return;
  kept_ = true;
  PrefStore& prefs = engine().prefs();
  PrefWrites w;
  w.setInt(prefkeys::kRunsPlayed, prefs.getInt(prefkeys::kRunsPlayed) + 1);
  w.setInt(prefkeys::kCoinsEarned, prefs.getInt(prefkeys::kCoinsEarned) + pickups->coinsTaken);
  if (const DifficultyRow* row = game->difficulty) {
    // Whole hundredths, never below zero: 12.346 becomes 1235, and -0.5 becomes 0.
    const int height = static_cast<int>(std::lround(std::max(0.0f, highest_) * 100.0f));
    if (height > prefs.getInt(row->bestHeightKey)) w.setInt(row->bestHeightKey, height);
  }
  prefs.commit(w);
}

}  // namespace zibbly
