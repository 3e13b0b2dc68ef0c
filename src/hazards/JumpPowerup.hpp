#pragma once
#include <vector>

#include "platform/assets/Sprite.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"
#include "shared/ItemKind.hpp"

namespace zibbly {

class GameManager;
class SoundBank;
class SpriteRenderer;

/// A pooled power-up item. Its tag ("ItemType0".."ItemType2") names its kind
/// each time it is placed, and the kind's row says what a touch does: a
/// flight carries the player straight up at kFlightSpeed for the row's
/// seconds of game time, with the player's body kinematic and its contact
/// shape off; a score item adds its points and goes back to the pool at once.
/// A waiting or spent item that has dropped more than one unit below the
/// floor line goes back to the pool; a flying one never does.
class JumpPowerup : public Behaviour<JumpPowerup> {
 public:
  ZIBBLY_COMPONENT(JumpPowerup)

  /// World units per second, both flight kinds.
  static constexpr float kFlightSpeed = 12.0f;

  /// True while a flight started by this item is on.
  bool flying = false;
  /// The object that touched the item (set at the contact).
  Ref<GameObject> player;
  Ref<GameManager> game;
  /// The number its tag names: the row of `kinds` it acts on.
  int kind = 0;
  Ref<SpriteRenderer> picture;
  /// What each kind is (the scene gives it kItemTraits), its picture, and
  /// the visual a flight kind shows on the player during the flight (none
  /// for the others), all in kind order.
  std::vector<ItemTraits> kinds;
  std::vector<Sprite> pictures;
  std::vector<Ref<GameObject>> flightVisuals;
  Ref<SoundBank> sfx;

  /// Waits out the flight, then gives the player its body and contacts back.
  Routine endFlight();

  /// Flights this item has started (for the run report).
  int flightsStarted() const { return flights; }

  /// Reads the kind from the tag and shows its picture. The picture is
  /// switched on again here because a flight hides it and a pooled item
  /// comes back for another placement.
  void onEnabled() override;
  void onTriggerBegin(Collider2D& col) override;
  /// Lifts the flying player, or recycles the item below the floor line.
  void onLateUpdate() override;

 private:
  int flights = 0;
};

}  // namespace zibbly
