/*
 * Switches the display's pieces on and off as a run starts and ends, and copies the score from
 * GameManager in each late update, where the pause flag alone decides whether it shows.
 */
#include "run/InRunDisplay.hpp"

#include <string>

#include "platform/ui/Text.hpp"
#include "run/GameManager.hpp"

namespace zibbly {

void InRunDisplay::showRun(Start how) {
  // Returns early, leaving the pause button and the duringRun pieces as they were.
  if (how == Start::PlayButton) {
    hud->setActive(true);
    return;
  }
  for (const Ref<GameObject>& o : duringRun) o->setActive(true);
  pauseControls->setActive(true);
  hud->setActive(true);
  if (how == Start::FromMenu) runInfo->setActive(true);
}

void InRunDisplay::showRunOver() {
  for (const Ref<GameObject>& o : duringRun) o->setActive(false);
  for (const Ref<GameObject>& o : afterRun) o->setActive(true);
  pauseControls->setActive(false);
}

void InRunDisplay::hide() { hud->setActive(false); }

void InRunDisplay::onLateUpdate() {
  const bool running = !game->isGamePaused;
  score->gameObject().setActive(running);
  if (running) score->setText(std::to_string(game->score));
}

}  // namespace zibbly
