/*
 * Compares the character's screen box with each arrow's box every frame and moves the arrow's
 * alpha one step toward the opacity that fits. The alpha itself holds the progress, so a fade can
 * turn back midway.
 */
#include "player/SeeThroughArrows.hpp"

#include <algorithm>

#include "platform/engine/Camera.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Image.hpp"

namespace zibbly {

void SeeThroughArrows::onUpdate() {
  const Camera* cam = engine().mainCamera();
  SpriteRenderer* drawn = character.get();
  if (!cam || !drawn) return;
  // The character's box on screen, origin at the top-left as the arrows' boxes are.
  const Vec3 centre = drawn->boundsCenter();
  const Vec2 half = drawn->boundsSize() * 0.5f;
  const Vec3 low = cam->worldToScreen(centre - Vec3{half.x, half.y, 0});
  const Vec3 high = cam->worldToScreen(centre + Vec3{half.x, half.y, 0});
  const float screenHeight = engine().screenSize().y;
  // Camera screen heights grow upward, so they are flipped: on a screen 800 high, high.y = 500
  // gives a top of 300.
  const float left = low.x, right = high.x, top = screenHeight - high.y, bottom = screenHeight - low.y;
  const bool shown = drawn->gameObject().activeInHierarchy();
  // The full change of 0.45 in 0.15 seconds is 3 per second, or 0.05 in a 60 Hz frame.
  const float step = static_cast<float>(engine().clock().realDeltaTime()) * (kShown - kSeeThrough) / kFadeTime;
  for (const Ref<Image>& ref : arrows) {
    Image* arrow = ref.get();
    if (!arrow) continue;
    const SDL_FRect r = arrow->screenRect();
    // Boxes that merely touch do not overlap, and an inactive character hides behind nothing.
    const bool behind = shown && left < r.x + r.w && right > r.x && top < r.y + r.h && bottom > r.y;
    const float target = behind ? kSeeThrough : kShown;
    float& a = arrow->color.a;
    // The clamp stops the last step from overshooting the target.
    a = a < target ? std::min(target, a + step) : std::max(target, a - step);
  }
}

}  // namespace zibbly
