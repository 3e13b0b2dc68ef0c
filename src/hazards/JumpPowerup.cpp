/*
 * Acts out a power-up's touch. Enabling reads the kind from the tag; a touch by the player then
 * either scores and pools the item at once or starts a flight. During a flight the late update
 * lifts the player while the endFlight routine waits, then undoes what the touch changed.
 */
#include "hazards/JumpPowerup.hpp"

#include <stdexcept>
#include <string>

#include "platform/audio/SoundBank.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "run/GameManager.hpp"
#include "shared/PoolTags.hpp"
#include "shared/SoundEffect.hpp"

namespace zibbly {

namespace {

Rigidbody2D& bodyOf(GameObject& obj) {
  auto* body = obj.getComponent<Rigidbody2D>();
  if (!body) throw MissingReferenceError("'" + obj.name() + "' has no Rigidbody2D");
  return *body;
}

Collider2D& shapeOf(GameObject& obj) {
  auto* shape = obj.getComponent<Collider2D>();
  if (!shape) throw MissingReferenceError("'" + obj.name() + "' has no Collider2D");
  return *shape;
}

}  // namespace

void JumpPowerup::onEnabled() {
  kind = pooltags::numberAfter(gameObject().tag(), pooltags::kItemTagPrefix);
  picture->sprite = pictures.at(static_cast<std::size_t>(kind));
  picture->setEnabled(true);
}

void JumpPowerup::onTriggerBegin(Collider2D& col) {
  GameObject& other = col.gameObject();
  if (!pooltags::isPlayer(other)) return;
  const auto slot = static_cast<std::size_t>(kind);
  // The lookup is checked, so a tag number without a row throws before anything changes.
  const ItemTraits& item = kinds.at(slot);
  if (item.effect == ItemEffect::Score) {
    game->score += item.points;
    game->addInactiveItem(gameObject());
    return;
  }
  // The visual is looked up first: a short list in the scene then fails the
  // contact before the player is touched, rather than leaving it in a flight
  // that never ends.
  GameObject& visual = *flightVisuals.at(slot);

  sfx->play(SoundEffect::Flight);
  player = other;
  Rigidbody2D& body = bodyOf(other);
  body.setVelocity({0, 0});
  flying = true;
  ++flights;
  // Kinematic and without its shape, the player is moved by the lift alone and meets no platforms
  // or enemies on the way.
  body.setKinematic(true);
  shapeOf(other).setEnabled(false);
  visual.setActive(true);
  startRoutine(endFlight());
  picture->setEnabled(false);
}

void JumpPowerup::onLateUpdate() {
  if (flying) {
    player->translate({0, kFlightSpeed * engine().clock().deltaTime(), 0});
    // Returning here keeps the item out of the pool while its routine still has to release the
    // player.
    return;
  }
  GameObject& self = gameObject();
  if (game->belowFloorLine(self)) game->addInactiveItem(self);
}

Routine JumpPowerup::endFlight() {
  // The height gained follows from this wait: 2 seconds at 12 units a second lift the player about
  // 24 units.
  co_await waitSeconds(kinds.at(static_cast<std::size_t>(kind)).flightSeconds);
  GameObject& p = *player;
  bodyOf(p).setKinematic(false);
  shapeOf(p).setEnabled(true);
  flightVisuals.at(static_cast<std::size_t>(kind))->setActive(false);
  flying = false;
  sfx->stopAll();
}

}  // namespace zibbly
