/*
 * Drives one daily climb on top of GameManager. At the start it takes the date from DailySession,
 * picks a ghost path and resumes the game. Each unpaused late update then records one point of the
 * character's path and moves the ghost by the same frame counter, which keeps the two in step. The
 * first such update after the run is over stores the climb and fills the card.
 */
#include "run/DailyClimb.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/app/PageShare.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Text.hpp"
#include "player/Player.hpp"
#include "run/DailySession.hpp"
#include "run/GameManager.hpp"
#include "run/InRunDisplay.hpp"
#include "run/RunSetup.hpp"
#include "shared/CharacterRoster.hpp"
#include "shared/DailyRecords.hpp"
#include "shared/Difficulty.hpp"
#include "shared/PrefKeys.hpp"

namespace zibbly {

void DailyClimb::onStart() {
  const DailySession* session = engine().system<DailySession>();
  if (!session || !session->day()) throw MissingReferenceError("a daily climb without its date");
  day_ = *session->day();
  path_.day = day_;
  // A friend's ghost takes precedence over the date's own stored best.
  if (session->challenge())
    shown_ = session->challenge();
  else
    shown_ = DailyRecords(engine().prefs()).ghost(day_);

  startPanel->setActive(false);
  menuContent->setActive(true);
  display->showRun(InRunDisplay::Start::DirectRestart);
  setup->forDaily(rowOf(Difficulty::Normal));
  // The date keeps its own best: the skies' best scores stay the normal runs'.
  game->difficulty = nullptr;
  game->restartEnemySteps();
  game->resumeGame();
  // Begins at the character's own height, so a run that never rises still has a true highest
  // point.
  highest_ = game->player->gameObject().position().y;
  Sprite left, right;
  if (CharacterRoster::loadSprites(engine().sprites(), engine().prefs().getInt(prefkeys::kSelectedCharacter), left,
                                   right))
    ghost->sprite = left;
  // Must come before moveGhost(), which returns early while the ghost object is inactive.
  ghost->gameObject().setActive(shown_.has_value());
  moveGhost();
  challengeButton->setActive(false);
  challengeNote->gameObject().setActive(false);
  refusedNotice->setActive(!session->refusal().empty());
  if (!session->refusal().empty()) {
    refusedText->setText("Your friend's ghost cannot race: " + session->refusal());
    startRoutine(hideNoticeLater());
  }
}

Routine DailyClimb::hideNoticeLater() {
  co_await waitSeconds(noticeSeconds);
  refusedNotice->setActive(false);
}

void DailyClimb::challengeFriend() {
  const PrefStore& prefs = engine().prefs();
  // Read from the store rather than from shown_, which may hold the friend's ghost or a best from
  // before this climb.
  const std::optional<GhostPath> best = DailyRecords(prefs).ghost(day_);
  if (!best) return;
  const std::string query = "?daily=" + daily::formatDate(day_) + "&ghost=" + best->encode();
  challengeNote->gameObject().setActive(true);
  switch (pageshare::shareQuery(query, "Beat my Zibbly climb of " + daily::formatDate(day_))) {
    case pageshare::Shared::Shared: challengeNote->setText("Link shared"); break;
    case pageshare::Shared::Copied: challengeNote->setText("Link copied: send it to a friend"); break;
    case pageshare::Shared::No: challengeNote->setText("This browser can neither share nor copy a link"); break;
  }
}

void DailyClimb::onLateUpdate() {
  // The paused game's frames are no frames of the climb.
  if (engine().clock().deltaTime() <= 0) return;
  // Counts on after the run is over, so a ghost with a longer path keeps climbing to its end.
  ++frames_;
  if (!game->isGameOver) {
    const Vec3 at = game->player->gameObject().position();
    path_.add(at.x, at.y);
    highest_ = std::max(highest_, at.y);
  } else if (!kept_) {
    keepClimb();
  }
  moveGhost();
}

void DailyClimb::moveGhost() {
  if (!shown_ || !ghost->gameObject().activeSelf()) return;
  const std::size_t n = shown_->frames();
  if (n == 0) {
    ghost->gameObject().setActive(false);
    return;
  }
  // Frame k of this climb shows frame k of the ghost's.
  const std::size_t at = std::min(frames_ == 0 ? 0 : frames_ - 1, n - 1);
  ghost->gameObject().setPosition({shown_->worldX(at), shown_->worldY(at), 0});
  float alpha = ghostAlpha;
  if (frames_ > n) {
    // Its climb has ended where it fell: the ghost fades there.
    fade_ += engine().clock().deltaTime();
    // With the defaults, 0.3 of the 0.6 seconds gone halves the opacity from 0.45 to 0.225. At
    // zero the object is switched off, and the early return above then skips it.
    alpha *= std::max(0.0f, 1.0f - fade_ / fadeSeconds);
    if (alpha <= 0) ghost->gameObject().setActive(false);
  }
  ghost->color.a = alpha;
}

// Runs once per climb, guarded by kept_. With no difficulty set, GameManager leaves the card's
// numbers alone, so they are written here.
void DailyClimb::keepClimb() {
  kept_ = true;
  PrefStore& prefs = engine().prefs();
  const DailyRecords before(prefs);
  // Height is kept in whole hundredths of a unit: 12.34 becomes 1234, and anything below zero
  // becomes 0.
  const int height = static_cast<int>(std::lround(std::max(0.0f, highest_) * 100.0f));
  // Today's date is asked for again while the path carries the climb's own day, so the two differ
  // if the date changes during the run.
  prefs.commit(before.afterClimb(daily::today(), game->score, height, path_));
  const DailyRecords after(prefs);
  game->cardScore->setText(std::to_string(game->score));
  game->cardBest->setText(std::to_string(after.best(day_) ? after.best(day_)->score : game->score));
  // Only where a link can go anywhere: natively a ghost travels as a file.
  challengeButton->setActive(pageshare::available() && after.ghost(day_).has_value());
}

}  // namespace zibbly
