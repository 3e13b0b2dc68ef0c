// The hazards and pickups of the game scene: the item, enemy, explosion and
// energy templates the run manager pools or clones, the flight visuals and
// the shield on the player, the coin field and the roaming enemies.
#include <string>
#include <vector>

#include "hazards/Enemy.hpp"
#include "hazards/JumpPowerup.hpp"
#include "hazards/RoamerPush.hpp"
#include "hazards/RoamingEnemy.hpp"
#include "platform/assets/SpriteLibrary.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Text.hpp"
#include "player/CoinField.hpp"
#include "player/PickupCollector.hpp"
#include "run/GameManager.hpp"
#include "scene/GameScene.hpp"
#include "scene/SceneKit.hpp"
#include "scene/SceneRefs.hpp"
#include "scene/SceneTuning.hpp"
#include "services/AdsController.hpp"
#include "shared/EnemyLook.hpp"
#include "shared/ItemKind.hpp"
#include "shared/PoolTags.hpp"
#include "shared/SoundLevels.hpp"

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

void buildItems(Engine& e, SceneRefs& refs) {
  Scene& scene = e.scene();
  GameManager& gm = *refs.game;

  // Flight visuals on the character, centred on it (the propeller cap in
  // front, the rocket pack behind); none for the other kinds.
  std::vector<Ref<GameObject>> visuals;
  for (const ItemTraits& kind : kItemTraits) {
    if (kind.effect != ItemEffect::Flight) {
      visuals.emplace_back();
      continue;
    }
    GameObject& visual = inactive(scene, kind.flightVisual, refs.playerObj.get());
    addSprite(e, visual, kind.flightSprite, kind.flightOrder);
    visuals.emplace_back(visual);
  }

  GameObject& itemT = inactive(scene, "Item");
  auto& picture = addSprite(e, itemT, "item_score", 3);
  addBox(itemT, {tuning::kItemBox, tuning::kItemBox});
  auto& item = itemT.addComponent<JumpPowerup>();
  item.game = gm;
  item.picture = picture;
  item.kinds.assign(kItemTraits.begin(), kItemTraits.end());
  for (const ItemTraits& kind : kItemTraits) item.pictures.push_back(e.sprites().load(kind.sprite));
  item.flightVisuals = visuals;
  item.sfx = refs.sfx;
  gm.itemTemplate = itemT;
}

void buildEnemies(Engine& e, SceneRefs& refs, GameObject& shield) {
  Scene& scene = e.scene();
  GameManager& gm = *refs.game;

  // The explosion plays its own sound when a clone of it comes up. It is
  // drawn in front of the character, which it always touches.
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
  hum.volume = soundlevels::kEnemyLoop;
  auto& enemy = enemyT.addComponent<Enemy>();
  enemy.catchSound = crush;
  enemy.explosionTemplate = boomT;
  enemy.shield = shield;
  enemy.camera = refs.follow;
  enemy.ads = refs.ads;
  enemy.game = gm;
  enemy.picture = picture;
  enemy.patrolHalfWidth = tuning::kEnemyPatrolHalfWidth;
  for (const EnemyLook& look : kEnemyLooks)
    enemy.looks.push_back({e.sprites().load(look.sprite), look.speed, look.distance});
  gm.enemyTemplate = enemyT;

  // Roaming enemies: plain RoamingEnemy enemies standing in the course from the
  // start, each kept inside the side limits by a RoamerPush at height 0 (so
  // its push is purely sideways). Once below the floor line they join the run
  // manager's enemy pool and come back later among the pooled enemies. Where
  // each stands is drawn anew for every run.
  Random& rnd = e.random();
  for (std::size_t k = 0; k < kRoamers.size(); ++k) {
    const RoamerRow& row = kRoamers[k];
    const std::string n = std::to_string(k);
    GameObject& roamer = scene.createObject("Roamer" + n);
    roamer.setTag(pooltags::kEnemyTagPrefix + n);
    const float room = tuning::kRoamerPatrolHalfWidth - row.look.distance;
    const float x = rnd.range(-room, room);
    const float y = row.height + rnd.range(-tuning::kRoamerHeightJitter, tuning::kRoamerHeightJitter);
    roamer.setPosition({x, y, 0});
    auto& look = addSprite(e, roamer, row.look.sprite, 4);
    addCircle(roamer, tuning::kRoamerRadius);
    auto& m = roamer.addComponent<RoamingEnemy>();
    m.game = gm;
    m.picture = look;
    m.patrolHalfWidth = tuning::kRoamerPatrolHalfWidth;
    for (const RoamerRow& each : kRoamers)
      m.looks.push_back({e.sprites().load(each.look.sprite), each.look.speed, each.look.distance});
    GameObject& guard = scene.createObject("Roamer guard" + n);
    guard.addComponent<RoamerPush>().roamer = roamer;
  }
}

}  // namespace

void buildHazards(Engine& e, SceneRefs& refs) {
  Scene& scene = e.scene();
  GameManager& gm = *refs.game;
  GameObject& playerObj = *refs.playerObj;

  // The ads controller ("Ads"): the enemies offer its interstitial; the
  // services builder configures it and the menu wires its dialogs.
  refs.ads = scene.createObject("Ads").addComponent<AdsController>();

  // The energy shield: a bubble on the character, up while it is active.
  GameObject& shield = inactive(scene, "energy_player", &playerObj);
  addSprite(e, shield, "shield", 12);
  AudioSource& hum = addSound(e, shield, "shield");
  hum.loop = true;

  buildItems(e, refs);
  buildEnemies(e, refs, shield);

  GameObject& energyT = inactive(scene, "Energy");
  energyT.setTag(pooltags::kEnergyTag);
  addSprite(e, energyT, "energy", 3);
  addCircle(energyT, 0.27f);
  gm.energyTemplate = energyT;

  // The coin field. The coin sound is its own object, which the menu's
  // sound-effect setting turns down.
  GameObject& coinT = inactive(scene, "Coin");
  coinT.setTag(pooltags::kCoinTag);
  coinT.setPosition({0, tuning::kFirstCoinY, 0});
  addSprite(e, coinT, "coin", 2);
  addCircle(coinT, tuning::kCoinRadius);
  auto& field = scene.createObject("Coins").addComponent<CoinField>();
  field.coinTemplate = coinT;
  field.player = playerObj;
  GameObject& coinAudio = scene.createObject("coins_audio");
  AudioSource& chime = addSound(e, coinAudio, "coin");
  refs.coinSound = chime;

  auto& pickups = playerObj.addComponent<PickupCollector>();
  pickups.shield = shield;
  pickups.coinSound = chime;
  pickups.shieldSound = hum;
  pickups.game = gm;
  refs.pickups = pickups;  // its coin texts are wired by the interface builder
}

}  // namespace zibbly
