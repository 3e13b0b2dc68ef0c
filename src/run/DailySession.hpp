#pragma once
#include <optional>
#include <string>

#include "platform/engine/EngineSystem.hpp"
#include "shared/DailyDate.hpp"
#include "shared/GhostCode.hpp"

namespace zibbly {

class Engine;

/// Which daily climb this session is on, across the scene loads of its
/// runs: set by the menu's daily button or by --daily, kept through a
/// retry, given up by a load into the menu. Also the ghost a friend sent
/// for it, which the store never keeps.
class DailySession : public EngineSystem {
 public:
  const char* systemName() const override { return "daily"; }

  /// The date being climbed, if any.
  std::optional<daily::Day> day() const { return day_; }
  /// The friend's ghost for that date, if one was given and read.
  const std::optional<GhostPath>& challenge() const { return challenge_; }
  /// Why the friend's ghost was refused, if it was: the climb tells the player.
  const std::string& refusal() const { return refusal_; }

  /// The next scene load starts `day`'s climb.
  void arm(daily::Day day);
  /// A friend's ghost for the armed date, read from `code`. A code that is
  /// refused (damaged, of another date or version, too long) leaves the
  /// climb without a challenge; the answer says why it was refused.
  std::optional<std::string> takeChallenge(std::string_view code);
  /// A ghost that could not even be read (a file that is not there).
  void refuseChallenge(std::string why);
  /// The menu's daily button: today's climb, from a fresh scene.
  void startToday(Engine& engine);

  /// Called as the scene is built: whether this build is a daily climb.
  /// A build asked for by arm() or a retry of the climb is; a load into the
  /// menu gives the climb up. A daily build seeds the draws from the date.
  bool beginBuild(Engine& engine);

 private:
  std::optional<daily::Day> day_;
  std::optional<GhostPath> challenge_;
  std::string refusal_;
  bool armed_ = false;
};

}  // namespace zibbly
