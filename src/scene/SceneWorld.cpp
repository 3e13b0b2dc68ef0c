// The world half of the game scene: camera, scenery, floor, ground, the
// player, the sound-effect player, the pooled templates and the run manager.
#include "platform/assets/SpriteLibrary.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/SoundBank.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/render/CoverView.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "player/Player.hpp"
#include "player/PlayerCamera.hpp"
#include "player/PlayerSteering.hpp"
#include "run/GameManager.hpp"
#include "run/Tile.hpp"
#include "scene/GameScene.hpp"
#include "scene/SceneKit.hpp"
#include "scene/SceneRefs.hpp"
#include "scene/SceneTuning.hpp"
#include "shared/Difficulty.hpp"
#include "shared/PoolTags.hpp"
#include "shared/SoundEffect.hpp"
#include "shared/SoundLevels.hpp"

namespace zibbly {

using kit::addBox;
using kit::addSprite;
using kit::clip;

void buildWorld(Engine& e, SceneRefs& refs) {
  Scene& scene = e.scene();

  // ----- Camera, scenery, floor line -----
  GameObject& camObj = scene.createObject("Main Camera");
  camObj.setTag("MainCamera");
  camObj.setPosition({0, tuning::kCameraStartY, tuning::kCameraZ});
  auto& cam = camObj.addComponent<Camera>();
  cam.orthographicSize = tuning::kCameraHalfHeight;
  cam.backgroundColor = Color::rgb(0x8FD3F4);
  auto& follow = camObj.addComponent<PlayerCamera>();
  refs.camera = camObj;
  refs.follow = follow;

  auto backdrop = [&](const char* name, const char* sprite, bool active, int order) -> GameObject& {
    GameObject& o = scene.createObject(name, &camObj);
    o.setLocalPosition({0, 0, 10});
    addSprite(e, o, sprite, order, {9.0f, 16.0f});
    o.addComponent<CoverView>();  // a phone taller than 9:16 sees more sky
    o.setActive(active);
    return o;
  };
  backdrop("menu scenery", "bg_menu", true, -110);
  // Each difficulty's sky, then its weather; the weather's particle effects
  // are added with the interface kit, and RunSetup shows them.
  for (const DifficultyRow& row : kDifficulties)
    refs.backdrops.at(index(row.difficulty)) = backdrop(row.backdrop, row.skySprite, false, -100);
  for (const DifficultyRow& row : kDifficulties) {
    GameObject& w = scene.createObject(row.weather, &camObj);
    w.setLocalPosition({0, 0, 10});
    w.setActive(false);
    refs.weathers.at(index(row.difficulty)) = w;
  }

  GameObject& floor = scene.createObject("Floor", &camObj);
  floor.setLocalPosition({0, -tuning::kFloorBelowCamera, 10});
  addBox(floor, {14.0f, tuning::kFloorBoxH});
  refs.floor = floor;

  // The ground the first bounce starts from: a "platform" by name, so the
  // character bounces off it as long as the floor line is below it.
  GameObject& ground = scene.createObject("Start platform");
  ground.setPosition({0, tuning::kGroundY, 0});
  // Earth under it, for a screen taller than 9:16 whose view starts lower.
  addSprite(e, ground, "ground", 1, {9.0f, 5.0f});
  addBox(ground, {tuning::kGroundBoxW, tuning::kGroundBoxH}, {0, tuning::kGroundBoxOffsetY});

  // ----- Shared sound-effect player -----
  // The effects switch shows and hides "SFXManager", as the settings always
  // have; what silences the effects is the effects bus, so the player itself
  // sits on the camera, which is never hidden.
  refs.sfxObject = scene.createObject("SFXManager");
  camObj.addComponent<AudioSource>().volume = soundlevels::kEffects;
  auto& sfx = camObj.addComponent<SoundBank>();
  for (const char* name : kSoundEffectClips) sfx.clips.push_back(clip(e, name));
  refs.sfx = sfx;

  // ----- The player -----
  GameObject& playerObj = scene.createObject(pooltags::kPlayerName);
  playerObj.setPosition({0, 0.2f, 0});
  addSprite(e, playerObj, "left_P1", 10);
  auto& body = playerObj.addComponent<Rigidbody2D>();
  body.bodyType = Rigidbody2D::BodyType::Dynamic;
  body.mass = tuning::kPlayerMass;
  body.gravityScale = tuning::kPlayerGravityScale;
  addBox(playerObj, {tuning::kPlayerBoxW, tuning::kPlayerBoxH}, {0, tuning::kPlayerBoxOffsetY});
  auto& player = playerObj.addComponent<Player>();
  auto& controls = playerObj.addComponent<PlayerSteering>();
  player.leftSprite = e.sprites().load("left_P1");
  player.rightSprite = e.sprites().load("right_P1");
  player.sfx = sfx;
  controls.leftSprite = player.leftSprite;
  controls.rightSprite = player.rightSprite;
  controls.character = playerObj;
  for (auto [ref, name, sprite] : {std::tuple{&player.jumpOrange, "jumpOrange", "fx_jump_orange"},
                                   std::tuple{&player.jumpBlue, "jumpBlue", "fx_jump_blue"}}) {
    GameObject& fx = scene.createObject(name, &playerObj);
    fx.setLocalPosition({0, -0.7f, 0});
    addSprite(e, fx, sprite, 11);
    fx.setActive(false);
    *ref = fx;
  }
  playerObj.setActive(false);  // the run manager activates it when the run starts
  refs.playerObj = playerObj;
  refs.player = player;
  // The camera follows a child resting at the character's centre: the shake
  // swings the child's local height, never the character.
  GameObject& cameraTarget = scene.createObject("camera target", &playerObj);
  follow.target = cameraTarget;
  follow.maxLead = tuning::kCameraMaxLead;

  // ----- The run manager and its templates -----
  GameObject& gmObj = scene.createObject("GameManager");
  auto& gm = gmObj.addComponent<GameManager>();
  gm.settings = tuning::gameSettings();
  gm.placementHalfWidth = tuning::kScreenDistance;
  gm.startGround = tuning::startGround();
  gm.largestRise = tuning::largestRise(gm.settings);
  gm.floor = floor;
  gm.player = player;
  refs.game = gm;
  player.game = gm;

  GameObject& tileT = scene.createObject("Tile");
  tileT.setActive(false);
  auto& tileSprite = addSprite(e, tileT, "tile_normal", 0);
  auto& tileBody = tileT.addComponent<Rigidbody2D>();
  tileBody.bodyType = Rigidbody2D::BodyType::Dynamic;
  tileBody.gravityScale = 0;
  addBox(tileT, {tuning::kTileBoxW, tuning::kTileBoxH});
  auto& tile = tileT.addComponent<Tile>();
  tile.game = gm;
  tile.renderer = tileSprite;
  tile.sfx = sfx;
  for (const PlatformTraits& kind : kPlatformTraits) tile.looks.push_back(e.sprites().load(kind.sprite));
  gm.tileTemplate = tileT;

  buildHazards(e, refs);
}

}  // namespace zibbly
