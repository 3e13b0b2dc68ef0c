#include "run/PlatformSpawner.hpp"

#include <stdexcept>

#include "platform/engine/Engine.hpp"

namespace zibbly {

void PlatformSpawner::onStart() { lastSpawn = engine().clock().time(); }

void PlatformSpawner::onUpdate() {
  if (engine().clock().time() - lastSpawn >= spawnEvery) spawn();
}

void PlatformSpawner::spawn() {
  if (templates.empty()) {
    // A scene fault: reported once by the hook guard, not every frame.
    setEnabled(false);
    throw std::logic_error("Spawner has no templates");
  }
  Random& rnd = engine().random();
  const Vec3 here = gameObject().position();
  const float x = here.x + rnd.range(-xRange, xRange);
  const float y = here.y + rnd.range(-yRange, yRange);
  // Every template can come up, the last one included.
  const int i = rnd.rangeInt(0, static_cast<int>(templates.size()));
  scene().instantiate(*templates.at(static_cast<std::size_t>(i)), Vec3{x, y, 0});
  lastSpawn = engine().clock().time();
}

}  // namespace zibbly
