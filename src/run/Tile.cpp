#include "run/Tile.hpp"

#include "platform/audio/SoundBank.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "player/Player.hpp"
#include "run/GameManager.hpp"
#include "shared/PoolTags.hpp"
#include "shared/SoundEffect.hpp"

namespace zibbly {

namespace {
Rigidbody2D& bodyOf(GameObject& obj) {
  auto* body = obj.getComponent<Rigidbody2D>();
  if (!body) throw MissingReferenceError("platform '" + obj.name() + "' has no Rigidbody2D");
  return *body;
}
}  // namespace

void Tile::onStart() {
  // A normal platform takes one of the first five looks at random, once per
  // platform object; only its look changes, its kind stays normal.
  plainLook = looks.at(index(PlatformKind::Normal));
  looks.at(index(PlatformKind::Normal)) = looks.at(static_cast<std::size_t>(engine().random().rangeInt(0, 5)));
  // The first enabling came before the draw: show the look as drawn.
  renderer->sprite = look();
}

const Sprite& Tile::look() const {
  const Sprite& drawn = looks.at(index(kind));
  if (mustHold && kind == PlatformKind::Normal && drawn == looks.at(index(PlatformKind::Broken))) return plainLook;
  return drawn;
}

void Tile::onEnabled() {
  if (auto tagged = platformKindFromTag(gameObject().tag())) kind = *tagged;
  renderer->sprite = look();

  // A platform re-used after a fall must stand still where it is placed.
  Rigidbody2D& body = bodyOf(gameObject());
  body.setVelocity({0, 0});
  body.setGravityScale(0);

  if (traitsOf(kind).sweepAxis != 0) {
    startPosition = gameObject().position();
    distance = game->settings.platform(kind).distance;
    speed = game->settings.platform(kind).speed;
  }
}

void Tile::onUpdate() {
  GameObject& self = gameObject();
  const float dt = engine().clock().deltaTime();
  const char axis = traitsOf(kind).sweepAxis;
  if (axis != 0) {
    const bool horizontal = axis == 'x';
    if (direction == 1) {
      self.translate(horizontal ? Vec3{speed * dt, 0, 0} : Vec3{0, speed * dt, 0});
      const Vec3 p = self.position();
      if ((horizontal ? startPosition.x - p.x : startPosition.y - p.y) < -distance) direction = 0;
    } else if (direction == 0) {
      self.translate(horizontal ? Vec3{-speed * dt, 0, 0} : Vec3{0, -speed * dt, 0});
      const Vec3 p = self.position();
      if ((horizontal ? startPosition.x - p.x : startPosition.y - p.y) > distance) direction = 1;
    }
  }
  if (game->belowFloorLine(self)) {
    bodyOf(self).setGravityScale(0);
    game->addInactiveTile(self);
  }
}

void Tile::onTriggerBegin(Collider2D& col) {
  GameObject& other = col.gameObject();
  if (!pooltags::isPlayer(other)) return;
  auto* otherBody = other.getComponent<Rigidbody2D>();
  if (!otherBody || otherBody->velocity().y > 0) return;
  Rigidbody2D& body = bodyOf(gameObject());
  const PlatformTraits& traits = traitsOf(kind);
  // A normal platform that wears the broken look breaks like one.
  const bool looksBroken = kind == PlatformKind::Normal && look() == looks.at(index(PlatformKind::Broken));
  game->player->jump(traits.jumpStrength);
  if (traits.falls || looksBroken) body.setGravityScale(1);
  if (traits.fallSound || looksBroken) sfx->play(SoundEffect::PlatformFalls);
}

}  // namespace zibbly
