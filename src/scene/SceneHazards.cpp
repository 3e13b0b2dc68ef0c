// The hazards and pickups of the game scene: the item, enemy and energy
// templates the run manager pools, the coin field and the pickups on the player.
#include "platform/core/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/render/SpriteLibrary.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "run/GameManager.hpp"
#include "scene/InGaneScene.hpp"
#include "scene/SceneRefs.hpp"

namespace zibbly {

namespace {

SpriteRenderer& addSprite(Engine& e, GameObject& obj, const char* name, int order) {
  auto& r = obj.addComponent<SpriteRenderer>();
  r.sprite = e.sprites().load(name);
  r.sortingOrder = order;
  return r;
}

Collider2D& addBox(GameObject& obj, Vec2 size) {
  auto& c = obj.addComponent<Collider2D>();
  c.size = size;
  c.isTrigger = true;
  return c;
}

}  // namespace

void buildHazards(Engine& e, SceneRefs& refs) {
  Scene& scene = e.scene();
  GameManager& gm = *refs.game;
  GameObject& itemT = scene.createObject("Item");
  itemT.setActive(false);
  addSprite(e, itemT, "item_score", 3);
  addBox(itemT, {0.5f, 0.5f});
  gm.defaultItem = itemT;

  GameObject& enemyT = scene.createObject("Enemy");
  enemyT.setActive(false);
  addSprite(e, enemyT, "enemy0", 4);
  addBox(enemyT, {0.8f, 0.6f});
  gm.defaultEnemy = enemyT;

  GameObject& energyT = scene.createObject("Energy");
  energyT.setTag("energyy");
  energyT.setActive(false);
  addSprite(e, energyT, "energy", 3);
  addBox(energyT, {0.45f, 0.45f});
  gm.Energyy = energyT;
}

}  // namespace zibbly
