/*
 * Sets a hum's volume each frame from the enemy's vertical distance to the view, and stops the
 * sound at zero.
 */
#include "effects/EnemyHum.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/engine/Engine.hpp"
#include "shared/RunState.hpp"

namespace zibbly {

float EnemyHum::nearness() const {
  const Camera* cam = engine().mainCamera();
  if (!cam) return 0.0f;
  const Vec3 at = gameObject().position(), view = cam->gameObject().position();
  // With halfHeight 5 and reach 3, an enemy 6.5 units above the centre is 1.5 outside, which gives
  // 0.5.
  const float outside = std::max(0.0f, std::fabs(at.y - view.y) - cam->halfHeight());
  return reach > 0.0f ? std::clamp(1.0f - outside / reach, 0.0f, 1.0f) : (outside > 0.0f ? 0.0f : 1.0f);
}

void EnemyHum::onLateUpdate() {
  AudioSource* h = hum.get();
  if (!h) return;
  const RunState* r = run.get();
  const float near = r && !r->isGamePaused && !r->isGameOver ? nearness() : 0.0f;
  if (near <= 0.0f) {
    if (h->isPlaying()) h->stop();
    return;
  }
  // Set before play(), so the hum starts at the right level.
  if (h->getVolume() != fullVolume * near) h->setVolume(fullVolume * near);
  if (!h->isPlaying()) h->play();
}

}  // namespace zibbly
