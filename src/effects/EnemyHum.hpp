#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class AudioSource;
class RunState;

/// An enemy's hum, heard as it comes into view: silent and stopped while the
/// enemy is well outside the view, swelling over the last `reach` units
/// before it enters, at its full volume while it is on screen; silent while
/// no run is on (the menu, the pause, the card after it). A course holds
/// many enemies at once; only those near the view take a voice.
class EnemyHum : public Behaviour<EnemyHum> {
 public:
  ZIBBLY_COMPONENT(EnemyHum)

  /// The enemy's looping hum, on the effects bus.
  Ref<AudioSource> hum;
  Ref<RunState> run;
  float fullVolume = 1.0f;
  /// World units outside the view over which the hum swells.
  float reach = 3.0f;

  /// How near the enemy is to being seen: 1 in view, 0 at `reach` or more outside it.
  float nearness() const;

  void onLateUpdate() override;
};

}  // namespace zibbly
