// The hazards and pickups of the game scene: the item, enemy, explosion and
// energy templates the run manager pools or clones, the flight visuals and
// the shield on the player, the coin field, the roaming enemies, and the
// platforms drifting behind the menu.
#include <string>

#include "hazards/Enemy.hpp"
#include "hazards/JumpPowerup.hpp"
#include "hazards/RoamerPush.hpp"
#include "hazards/RoamingEnemy.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/render/SpriteLibrary.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Text.hpp"
#include "player/CoinField.hpp"
#include "player/PickupCollector.hpp"
#include "run/GameManager.hpp"
#include "run/PlatformSpawner.hpp"
#include "scene/GameScene.hpp"
#include "scene/SceneKit.hpp"
#include "scene/SceneRefs.hpp"
#include "scene/SceneTuning.hpp"
#include "services/AdsController.hpp"

namespace zibbly {

namespace {

using kit::addBox;
using kit::addCircle;
using kit::addSound;
using kit::addSprite;

GameObject& inactive(Scene& scene, const char* name, GameObject* parent = nullptr) {
  GameObject& o = scene.createObject(name, parent);
  o.setActive(false);
  return o;
}

// Links to the interface, which the scene builder makes after the world.
// They are made when the scene comes up, before any behaviour starts; then
// this component's object goes.
class InterfaceLinks : public Behaviour<InterfaceLinks> {
 public:
  ZIBBLY_COMPONENT(InterfaceLinks)

  Ref<PickupCollector> pickups;
  /// Rides with the start panel, so it only runs while the menu is on screen.
  Ref<GameObject> menuDrift;

  void onCreated() override {
    Scene& s = scene();
    pickups->inGameAfter = textNamed(s, "inGameAfter");
    pickups->totalCoins = textNamed(s, "totalCoins");
    GameObject* panel = s.find("StartPanel");
    if (!panel) throw MissingReferenceError("no StartPanel for the menu's drifting platforms");
    menuDrift->setParent(panel);
    menuDrift->setActive(true);
    s.destroy(gameObject());
  }

 private:
  static Text& textNamed(Scene& s, const char* name) {
    GameObject* o = s.find(name);
    Text* t = o ? o->getComponent<Text>() : nullptr;
    if (!t) throw MissingReferenceError(std::string("no text '") + name + "' for the coin count");
    return *t;
  }
};

void buildItems(Engine& e, SceneRefs& refs) {
  Scene& scene = e.scene();
  GameManager& gm = *refs.game;

  // Flight visuals on the character, centred on it: the propeller cap in
  // front, the rocket pack behind.
  GameObject& propeller = inactive(scene, "flight propeller", refs.playerObj.get());
  addSprite(e, propeller, "fx_flight0", 11);
  GameObject& rocket = inactive(scene, "flight rocket", refs.playerObj.get());
  addSprite(e, rocket, "fx_flight1", 9);

  GameObject& itemT = inactive(scene, "Item");
  auto& picture = addSprite(e, itemT, "item_score", 3);
  addBox(itemT, {tuning::kItemBox, tuning::kItemBox});
  auto& item = itemT.addComponent<JumpPowerup>();
  item.game = gm;
  item.itemPower = {tuning::kFlightSeconds[0], tuning::kFlightSeconds[1]};
  item.mySpriteRenderer = picture;
  for (const char* s : {"item_flight0", "item_flight1", "item_score"}) item.mySprites.push_back(e.sprites().load(s));
  item.myObjects = {Ref<GameObject>(propeller), Ref<GameObject>(rocket)};
  item.sfx = refs.sfx;
  gm.defaultItem = itemT;
}

void buildEnemies(Engine& e, SceneRefs& refs, GameObject& shield) {
  Scene& scene = e.scene();
  GameManager& gm = *refs.game;

  // The explosion plays its own sound when a clone of it comes up; the
  // enemy only sets that sound's volume, on this template. It is drawn in
  // front of the character, which it always touches.
  GameObject& boomT = inactive(scene, "Explosion");
  addSprite(e, boomT, "explosion", 11);
  AudioSource& boomSound = addSound(e, boomT, "explosion");
  boomSound.playOnEnable = true;

  GameObject& enemyT = inactive(scene, "Enemy");
  auto& picture = addSprite(e, enemyT, "enemy0", 4);
  addBox(enemyT, {tuning::kEnemyBoxW, tuning::kEnemyBoxH});
  AudioSource& crush = addSound(e, enemyT, "crush");
  AudioSource& hum = addSound(e, enemyT, "enemy_loop");
  hum.loop = true;
  hum.playOnEnable = true;
  auto& enemy = enemyT.addComponent<Enemy>();
  enemy.enemy_explode = boomSound;
  enemy.crush = crush;
  enemy.explodeEnemy = boomT;
  enemy.shield = shield;
  enemy.camera = refs.follow;
  enemy.ads = refs.ads;
  enemy.game = gm;
  enemy.loopSound = hum;
  enemy.mySpriteRenderer = picture;
  for (int k = 0; k < 6; ++k) {
    enemy.mySprites.push_back(e.sprites().load("enemy" + std::to_string(k)));
    enemy.enemySpeed.push_back(tuning::kEnemySpeed[k]);
    enemy.enemyDistance.push_back(tuning::kEnemyDistance[k]);
  }
  gm.defaultEnemy = enemyT;

  // Roaming enemies: plain RoamingEnemy enemies standing in the course from the
  // start, each kept inside the side limits by an RoamerPush at height 0 (so
  // its push is purely sideways). Once below the floor line they join the run
  // manager's enemy pool and come back later among the pooled enemies.
  for (int k = 0; k < 3; ++k) {
    const std::string n = std::to_string(k);
    GameObject& roamer = scene.createObject("Roamer" + n);
    roamer.setTag("EnemyType" + n);
    roamer.setPosition({0, tuning::kRoamerHeights[k], 0});
    auto& look = addSprite(e, roamer, "mrenem" + n, 4);
    addCircle(roamer, tuning::kRoamerRadius);
    auto& m = roamer.addComponent<RoamingEnemy>();
    m.game = gm;
    m.mySpriteRenderer = look;
    for (int j = 0; j < 3; ++j) {
      m.mySprites.push_back(e.sprites().load("mrenem" + std::to_string(j)));
      m.enemySpeed.push_back(tuning::kRoamerSpeed[j]);
      m.enemyDistance.push_back(tuning::kRoamerDistance[j]);
    }
    GameObject& guard = scene.createObject("Roamer guard" + n);
    guard.addComponent<RoamerPush>().enemy = roamer;
  }
}

GameObject& buildMenuDrift(Engine& e) {
  Scene& scene = e.scene();
  // The templates sit under an inactive holder: each is active itself, so its
  // clones come up active, but the holder keeps the templates out of the world.
  GameObject& holder = inactive(scene, "menu drift templates");
  GameObject& drift = inactive(scene, "menu drift");
  drift.setPosition({0, tuning::kDriftTop, 0});
  auto& spawner = drift.addComponent<PlatformSpawner>();
  spawner.spawnrate = tuning::kDriftEvery;
  spawner.xRange = tuning::kDriftHalfWidth;
  spawner.yRange = 0.2f;
  for (const char* s : {"tile_normal", "tile_spring", "tile_moving_h", "tile_onetime", "tile_moving_v"}) {
    // Scenery only: no collider (nothing lands on it) and no Tile behaviour,
    // drawn pale and small between the menu's backdrop (-110) and the run's (-100).
    GameObject& t = scene.createObject(std::string("drift ") + s, &holder);
    auto& r = addSprite(e, t, s, -105);
    r.color = Color{1, 1, 1, 0.55f};
    r.drawSize = {1.0f, 0.25f};
    auto& body = t.addComponent<Rigidbody2D>();
    body.gravityScale = tuning::kDriftGravityScale;
    body.linearDamping = tuning::kDriftDamping;
    spawner.platforms.push_back(Ref<GameObject>(t));
  }
  return drift;
}

}  // namespace

void buildHazards(Engine& e, SceneRefs& refs) {
  Scene& scene = e.scene();
  GameManager& gm = *refs.game;
  GameObject& playerObj = *refs.playerObj;

  if (!refs.ads) {
    GameObject& adsObj = scene.createObject("Ads");
    refs.ads = adsObj.addComponent<AdsController>();
  }

  // The energy shield: a bubble on the character, up while it is active.
  GameObject& shield = inactive(scene, "energy_player", &playerObj);
  addSprite(e, shield, "shield", 12);
  AudioSource& hum = addSound(e, shield, "shield");
  hum.loop = true;

  buildItems(e, refs);
  buildEnemies(e, refs, shield);

  GameObject& energyT = inactive(scene, "Energy");
  energyT.setTag("energyy");
  addSprite(e, energyT, "energy", 3);
  addCircle(energyT, 0.27f);
  gm.energyTemplate = energyT;

  // The coin field. The coin sound is its own object, found by name by the
  // sound-effect setting of the menu.
  GameObject& coinT = inactive(scene, "Coin");
  coinT.setTag("coin");
  coinT.setPosition({0, tuning::kFirstCoinY, 0});
  addSprite(e, coinT, "coin", 2);
  addCircle(coinT, tuning::kCoinRadius);
  auto& field = scene.createObject("Coins").addComponent<CoinField>();
  field.coin = coinT;
  field.player = playerObj;
  GameObject& coinAudio = scene.createObject("coins_audio");
  AudioSource& chime = addSound(e, coinAudio, "coin");

  auto& pickups = playerObj.addComponent<PickupCollector>();
  pickups.shield = shield;
  pickups.coinSound = chime;
  pickups.electric_audio = hum;
  pickups.game = gm;

  auto& links = scene.createObject("interface links").addComponent<InterfaceLinks>();
  links.pickups = pickups;
  links.menuDrift = buildMenuDrift(e);
}

}  // namespace zibbly
