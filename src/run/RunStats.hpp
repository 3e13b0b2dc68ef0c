#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class GameManager;
class PickupCollector;

/// Keeps the stats page's figures as each run ends: one run more, the coins
/// it collected, and its sky's best height where it climbed higher. One
/// commit, so the figures never disagree. A daily climb counts as a run,
/// but its height is the date's (DailyClimb), not a sky's.
class RunStats : public Behaviour<RunStats> {
 public:
  ZIBBLY_COMPONENT(RunStats)

  Ref<GameManager> game;
  Ref<PickupCollector> pickups;

  void onLateUpdate() override;

 private:
  float highest_ = 0;
  bool started_ = false, kept_ = false;
};

}  // namespace zibbly
