#pragma once
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

/// Clones one of `templates`, picked at random, every `spawnEvery` seconds of
/// game time at a random spot within (xRange, yRange) of its own position.
/// Works apart from the run manager: the clones are not pooled, tagged or
/// recycled, and outlive the spawner. A clone is as active as its template.
class PlatformSpawner : public Behaviour<PlatformSpawner> {
 public:
  ZIBBLY_COMPONENT(PlatformSpawner)

  /// The templates; at least one.
  std::vector<Ref<GameObject>> templates;
  /// Seconds of game time between two clones (0: one every frame).
  float spawnEvery = 1;
  /// Half-width and half-height of the spawn area around the spawner.
  float xRange = 0;
  float yRange = 0;

  void onStart() override;
  void onUpdate() override;

 private:
  void spawn();

  /// Game time of the last clone (or of the start).
  float lastSpawn = 0;
};

}  // namespace zibbly
