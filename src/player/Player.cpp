/*
 * Gives the character its chosen look and reacts to what it touches. Platforms bounce it through
 * jump(), while the floor or the Escape key ends the run through the shared run state. The jump
 * effects are switched separately, by name.
 */
#include "player/Player.hpp"

#include "platform/assets/SpriteLibrary.hpp"
#include "platform/audio/SoundBank.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "player/ControlMode.hpp"
#include "shared/CharacterRoster.hpp"
#include "shared/PrefKeys.hpp"
#include "shared/RunState.hpp"
#include "shared/SoundEffect.hpp"

namespace zibbly {

void Player::onStart() {
  PrefStore& prefs = engine().prefs();
  tiltSteering = applyControlMode(prefs, manualButtons, tiltSteering);
  renderer = gameObject().getComponent<SpriteRenderer>();
  // A failed load leaves the renderer on the sprite it already has.
  if (CharacterRoster::loadSprites(engine().sprites(), prefs.getInt(prefkeys::kSelectedCharacter), leftSprite,
                                   rightSprite))
    renderer->sprite = leftSprite;
}

void Player::onUpdate() {
  if (game->isGameOver || game->isGamePaused) return;
  if (engine().input().keyDown(Key::Escape)) {
    // Pointer lock and visibility only matter on desktops; nothing to undo here.
    game->endGame();
  }
}

void Player::jump(float x) {
  auto* body = gameObject().getComponent<Rigidbody2D>();
  if (!body) throw MissingReferenceError("the player has no Rigidbody2D");
  // Clearing the velocity first makes the bounce the same however fast the body was falling. A
  // body of mass 2 then leaves at 8 for x = 1.
  body->setVelocity({0, 0});
  body->addImpulse({0, kJumpImpulse * x});
  sfx->play(SoundEffect::Jump);
}

void Player::onTriggerBegin(Collider2D& col) {
  const std::string& name = col.gameObject().name();
  if (name.find("platform") != std::string::npos) {
    jump(1);
    return;
  }
  auto* body = gameObject().getComponent<Rigidbody2D>();
  // Only a body that is falling or level ends the run here, so rising through the floor does not.
  if (body && body->velocity().y <= 0 && name.find("Floor") != std::string::npos) game->endGame();
}

void Player::showJumpEffect(const std::string& name) {
  // Any name without "j2" means the orange effect, so hiding needs a name of the same kind as
  // showing did.
  if (name.find("j2") != std::string::npos)
    jumpBlue->setActive(true);
  else
    jumpOrange->setActive(true);
}

void Player::hideJumpEffect(const std::string& name) {
  if (name.find("j2") != std::string::npos)
    jumpBlue->setActive(false);
  else
    jumpOrange->setActive(false);
}

}  // namespace zibbly
