#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class AudioSource;
class RunState;
class Text;

/// On the character: takes coins (count, sound, stored total, the two coin
/// texts) and energy items, which raise the energy shield for 1 / kDrain
/// (about 7.14) seconds of game time after the latest one. The timer also
/// runs once from the start, so the shield object is switched off about 7.14
/// seconds after this component first runs, pickup or not.
class PickupCollector : public Behaviour<PickupCollector> {
 public:
  ZIBBLY_COMPONENT(PickupCollector)

  /// The timer's fall per second of game time.
  static constexpr float kDrain = 0.14f;
  /// A coin sound that has played at least this long is restarted by the next coin.
  static constexpr float kCoinSoundRestart = 0.17f;

  /// Set when the timer has switched the shield off; cleared while it runs.
  bool shieldDown = false;
  /// The energy shield; it is up while this object is active.
  Ref<GameObject> shield;
  Ref<AudioSource> coinSound;
  Ref<AudioSource> shieldSound;
  /// The game-over panel's and the running game's coin counts.
  Ref<Text> gameOverCoinText, runCoinText;
  /// Coins taken since the scene was loaded.
  int coinsTaken = 0;
  /// The run: coins are stored only until it is over.
  Ref<RunState> game;
  /// The shield timer: 1 when raised, falling by kDrain a second; -1 when idle.
  float shieldTimer = 1;

  void onUpdate() override;
  void onTriggerBegin(Collider2D& col) override;
};

}  // namespace zibbly
