#include "run/Tile.hpp"

#include "hazards/SoundManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "player/Player.hpp"
#include "run/GameManager.hpp"
#include "shared/PoolTags.hpp"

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
  mySprites.at(0) = mySprites.at(static_cast<std::size_t>(engine().random().rangeInt(0, 5)));
}

void Tile::onEnabled() {
  const std::string& tag = gameObject().tag();
  if (tag.size() == 9 && tag.compare(0, 8, "TileType") == 0 && tag[8] >= '0' && tag[8] <= '5') tileType = tag[8] - '0';
  mySpriteRenderer->sprite = mySprites.at(static_cast<std::size_t>(tileType));

  // A platform re-used after a fall must stand still where it is placed.
  Rigidbody2D& body = bodyOf(gameObject());
  body.setVelocity({0, 0});
  body.setGravityScale(0);

  if (tileType == 4) {
    startPosition = gameObject().position();
    distance = game->settings.movingTilesHorizontal.distance;
    speed = game->settings.movingTilesHorizontal.speed;
  } else if (tileType == 5) {
    startPosition = gameObject().position();
    distance = game->settings.movingTilesVertical.distance;
    speed = game->settings.movingTilesVertical.speed;
  }
}

void Tile::onUpdate() {
  GameObject& self = gameObject();
  const float dt = engine().clock().deltaTime();
  if (tileType >= 0 && tileType <= 3) {
    mySpriteRenderer->sprite = mySprites.at(static_cast<std::size_t>(tileType));
  } else if (tileType == 4 || tileType == 5) {
    const bool horizontal = tileType == 4;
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
  Player& player = *game->player;
  Rigidbody2D& body = bodyOf(gameObject());
  switch (tileType) {
    case 0: {
      // A normal platform that wears the broken look breaks like one.
      const bool looksBroken = mySprites.at(0) == mySprites.at(1);
      player.jump(1.0f);
      if (looksBroken) {
        body.setGravityScale(1);
        sfx->playSFX(2);
      }
      break;
    }
    case 1:
      body.setGravityScale(1);
      sfx->playSFX(2);
      player.jump(1.0f);
      break;
    case 2:
      player.jump(1.0f);
      body.setGravityScale(1);
      break;
    case 3: player.jump(1.5f); break;
    case 4:
    case 5: player.jump(1.0f); break;
    default: break;
  }
}

}  // namespace zibbly
