/*
 * Moves the character sideways each frame by tilt or by pointer. The start step reads the control
 * mode and works out the screen borders, which the tilt branch uses for wrapping. Each update
 * first settles whether touch stands in for tilt, then takes one of the two branches.
 */
#include "player/PlayerSteering.hpp"

#include <spdlog/spdlog.h>

#include "platform/assets/SpriteLibrary.hpp"
#include "platform/core/Math.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "player/ControlMode.hpp"
#include "shared/CharacterRoster.hpp"
#include "shared/PrefKeys.hpp"

namespace zibbly {

void PlayerSteering::onStart() {
  PrefStore& prefs = engine().prefs();
  tiltSteering = applyControlMode(prefs, manualButtons, tiltSteering);
  renderer = gameObject().getComponent<SpriteRenderer>();
  const int index = prefs.getInt(prefkeys::kSelectedCharacter);
  if (CharacterRoster::loadSprites(engine().sprites(), index, leftSprite, rightSprite)) {
    engine().log().debug("playerS {}", index);
    renderer->sprite = leftSprite;
  }
  Camera* cam = engine().mainCamera();
  if (!cam) throw MissingReferenceError("no main camera");
  const float w = renderer->boundsSize().x;
  // The borders are measured at the character's depth from the camera, where the view's width
  // applies to it.
  const float d = (gameObject().position() - cam->gameObject().position()).z;
  const float L = cam->viewportToWorld({0, 0, d}).x;
  const float R = cam->viewportToWorld({1, 0, d}).x;
  // Inset by half the sprite's width: edges at -4.5 and 4.5 with a width of 1 give -4 and 4.
  leftBorder = L + w / 2;
  rightBorder = R - w / 2;
}

void PlayerSteering::onDisabled() { engine().input().setTiltSteers(false); }

void PlayerSteering::onUpdate() {
  Camera* cam = engine().mainCamera();
  if (!cam) return;
  const Input& in = engine().input();
  const Vec2 screen = in.pointerScreen();
  pointerWorld = cam->screenToWorld({screen.x, screen.y, 0});
  pointerWorld.y = 0;
  // At 0.1 seconds the limit is 0.05, which halves a manual step; from 0.2 seconds the 0.1 step is
  // taken whole.
  const float limit = 0.5f * engine().clock().time();
  GameObject& self = gameObject();

  // A phone whose motion sensor is missing, refused or not yet reporting has
  // no tilt to steer by: touch steers, and the arrows show, until it reports.
  engine().input().setTiltSteers(tiltSteering);
  const bool byTouch = tiltSteering && in.tiltByTouch();
  // Acts only on a change, so in plain button mode the buttons stay as applyControlMode left them.
  if (byTouch != steeringByTouch_) {
    steeringByTouch_ = byTouch;
    manualButtons->setActive(byTouch);
  }
  if (tiltSteering && !byTouch) {
    const float a = in.acceleration().x;
    const Vec3 p = self.localPosition();
    float x = moveTowards(p, p + Vec3{a, 0, 0}, limit).x;
    // The margin of one unit lets the character go past the border before it wraps. With borders
    // at -4 and 4, x = -4.5 stays, while -5.2 becomes 4.
    if (x < leftBorder - 1)
      x = rightBorder;
    else if (x > rightBorder + 1)
      x = leftBorder;
    self.setLocalPosition({x, self.localPosition().y, 0});
    return;
  }

  Vec3 offset{};
  if (in.pointerHeld()) {
    const float px = character->position().x;
    // A pointer exactly level with the character matches neither test, so there is no step and the
    // sprite stays.
    if (pointerWorld.x < px) {
      renderer->sprite = leftSprite;
      offset.x = -0.1f;
    }
    if (pointerWorld.x > px) {
      renderer->sprite = rightSprite;
      offset.x = 0.1f;
    }
    engine().log().trace("pointer x {}", pointerWorld.x);
  }
  const Vec3 p = self.localPosition();
  self.setLocalPosition(moveTowards(p, p + offset, limit));
}

}  // namespace zibbly
