/*
 * Carries the date of a daily climb from one scene load to the next. Arming sets the date and a
 * flag that the next beginBuild() uses up; a challenge is decoded against that date, so arm() has
 * to come before takeChallenge().
 */
#include "run/DailySession.hpp"

#include "platform/engine/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "shared/PrefKeys.hpp"
#include "shared/SceneNames.hpp"

namespace zibbly {

void DailySession::arm(daily::Day day) {
  // Arming the same date again keeps the friend's ghost; another date drops it, since a ghost is
  // read for one date.
  if (day_ != day) {
    challenge_.reset();
    refusal_.clear();
  }
  day_ = day;
  armed_ = true;
}

std::optional<std::string> DailySession::takeChallenge(std::string_view code) {
  challenge_.reset();
  refusal_.clear();
  if (!day_) return std::string("a ghost needs a daily climb to race in");
  auto read = GhostPath::decode(code, *day_);
  if (auto* why = std::get_if<std::string>(&read)) {
    refusal_ = *why;
    return *why;
  }
  challenge_ = std::move(std::get<GhostPath>(read));
  return std::nullopt;
}

void DailySession::refuseChallenge(std::string why) {
  challenge_.reset();
  refusal_ = std::move(why);
}

void DailySession::startToday(Engine& engine) {
  arm(daily::today());
  engine.loadScene(kGameSceneName);
}

bool DailySession::beginBuild(Engine& engine) {
  if (!day_) return false;
  PrefStore& prefs = engine.prefs();
  const bool retry = prefs.getInt(prefkeys::kStartRunOnLoad) == 1;
  if (!armed_ && !retry) {
    day_.reset();
    challenge_.reset();
    refusal_.clear();
    return false;
  }
  armed_ = false;
  // The climb starts the run itself, at the normal sky: the scene must not
  // start one of its own at the stored difficulty.
  if (retry) prefs.setInt(prefkeys::kStartRunOnLoad, 0);
  // The same date gives the same seed, so a retry starts from the same draws.
  engine.random().setSeed(daily::courseSeed(*day_));
  return true;
}

}  // namespace zibbly
