// The effects of the game scene: what makes a run feel alive and changes
// nothing it plays by. Nothing here adds an object: the effects are
// components on the scene's own objects and marks of effect layers, so the
// scene holds what it held before and a run plays as it did.
#include <string>
#include <utility>
#include <vector>

#include "effects/BestHeightLine.hpp"
#include "effects/EnemyHum.hpp"
#include "effects/NewBestCard.hpp"
#include "effects/PlayerEffects.hpp"
#include "effects/SkyShade.hpp"
#include "hazards/RoamingEnemy.hpp"
#include "platform/assets/SpriteLibrary.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/SoundBank.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/render/EffectLayer.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "run/GameManager.hpp"
#include "scene/GameScene.hpp"
#include "scene/MenuKit.hpp"
#include "scene/SceneKit.hpp"
#include "scene/SceneRefs.hpp"
#include "scene/SceneTuning.hpp"
#include "shared/Difficulty.hpp"
#include "shared/SoundEffect.hpp"
#include "shared/SoundLevels.hpp"

namespace zibbly {

namespace {

// Where the effects draw among the sprites: the line of the best over the
// sky and its weather (-100) but behind the course; dust and trails over
// the platforms (0), coins (2), items (3) and enemies (4) but under the
// character (10); sparkles over everything, the character's shield (12)
// included.
constexpr int kBehindCourse = -99;
constexpr int kUnderCharacter = 5;
constexpr int kOverAll = 13;

// The game-over card's celebration, in its canvas units: a ribbon in the
// band between the title and the captions, the words on it.
constexpr Vec2 kRibbonOffset{0, -110};  // from the title
constexpr Vec2 kRibbonSize{540, 92};
constexpr float kRibbonWords = 56;
constexpr int kCardSparkles = 10;

// Repeated sounds: a jump varies a little either way; coins taken in a
// quick row climb a major scale and start again from its foot after a pause.
constexpr float kJumpSpread = 0.6f;  // semitones
constexpr double kCoinRow = 0.6;     // seconds of game time between coins of one row

void hum(Engine& e, GameObject& enemy, AudioSource& loop, GameManager& run) {
  loop.loop = true;
  loop.playOnEnable = false;  // the hum starts as the enemy comes into view
  loop.volume = soundlevels::kEnemyLoop;
  auto& h = enemy.addComponent<EnemyHum>();
  h.hum = loop;
  h.run = run;
  h.fullVolume = soundlevels::kEnemyLoop;
  (void)e;
}

}  // namespace

void buildEffects(Engine& e, SceneRefs& refs) {
  GameManager& gm = *refs.game;
  GameObject& gmObj = gm.gameObject();
  auto layer = [&](int order) -> EffectLayer& {
    auto& l = gmObj.addComponent<EffectLayer>();
    l.sortingOrder = order;
    return l;
  };
  EffectLayer& lineLayer = layer(kBehindCourse);
  EffectLayer& underCharacter = layer(kUnderCharacter);
  EffectLayer& sparkles = layer(kOverAll);
  EffectLayer& lineBurst = layer(kOverAll);

  // ----- The character: squash, dust, kicks, coins, trails -----
  auto& fx = refs.playerObj->addComponent<PlayerEffects>();
  fx.game = gm;
  fx.under = underCharacter;
  fx.over = sparkles;
  fx.coinCounter = refs.coinCounter;
  fx.dust = e.sprites().load("fx_dust");
  fx.spark = e.sprites().load("fx_spark");
  fx.ring = e.sprites().load("fx_ring");
  fx.flame = e.sprites().load("fx_flame");
  fx.air = e.sprites().load("fx_air");

  // ----- The best: a line across the course, and the card -----
  auto& best = gmObj.addComponent<BestHeightLine>();
  best.game = gm;
  best.layer = lineLayer;
  best.burstLayer = lineBurst;
  best.line = e.sprites().load("fx_best_line");
  best.trophy = e.sprites().load("ui_trophy");
  best.spark = fx.spark;

  GameObject& title = *refs.cardTitle;
  // The sparkles first, so they fly out from behind the ribbon and its words.
  std::vector<Ref<Image>> cardSparkles;
  for (int k = 0; k < kCardSparkles; ++k) {
    auto& s = title.addComponent<Image>();
    s.setSprite("fx_spark");
    s.offset = kRibbonOffset;
    s.size = {0, 0};
    s.raycastTarget = false;
    s.setEnabled(false);
    cardSparkles.emplace_back(s);
  }
  auto& ribbon = title.addComponent<Image>();
  ribbon.setSprite("ui_ribbon");
  ribbon.size = kRibbonSize;
  ribbon.offset = kRibbonOffset;
  ribbon.raycastTarget = false;
  ribbon.setEnabled(false);
  auto& words = title.addComponent<Text>();
  words.text = "New best!";
  words.fontSize = kRibbonWords;
  words.size = {kRibbonSize.x - 120, kRibbonSize.y};
  words.offset = kRibbonOffset + Vec2{0, 6};
  words.color = Color::rgb(0xFFFFFF);
  words.outline = Color::rgb(menukit::kInk, 0.85f);
  words.setEnabled(false);
  GameObject& panel = *refs.gameOverPanel;
  auto& card = panel.addComponent<NewBestCard>();
  card.game = gm;
  card.bests = best;
  card.ribbon = ribbon;
  card.words = words;
  card.bestNumber = refs.cardBest;
  card.burstFrom = kRibbonOffset;
  card.sparkles = std::move(cardSparkles);
  AudioSource& jingle = kit::addSound(e, panel, "new_best");
  jingle.volume = soundlevels::kNewBest;
  card.jingle = jingle;

  // ----- Each difficulty's sky, by the height of the view -----
  for (const DifficultyRow& row : kDifficulties) {
    GameObject& sky = *refs.backdrops.at(index(row.difficulty));
    auto& shade = sky.addComponent<SkyShade>();
    shade.sky = sky.getComponent<SpriteRenderer>();
    shade.light = row.skyLight;
    shade.groundHeight = tuning::kCameraStartY;
  }

  // ----- The enemies' hums, heard as they come into view -----
  GameObject& enemy = *gm.enemyTemplate;
  for (const auto& c : enemy.components())
    if (auto* source = dynamic_cast<AudioSource*>(c.get()); source && source->clip.name == "enemy_loop")
      hum(e, enemy, *source, gm);
  for (GameObject* o : e.scene().objects())
    if (o->getComponent<RoamingEnemy>()) hum(e, *o, kit::addSound(e, *o, "enemy_loop"), gm);

  // ----- Repeated sounds -----
  SoundBank& sfx = *refs.sfx;
  sfx.variations.resize(sfx.clips.size());
  sfx.variations.at(static_cast<std::size_t>(SoundEffect::Jump)).spread = kJumpSpread;
  AudioSource& chime = *refs.coinSound;
  chime.variation.climb = {0, 2, 4, 5, 7, 9, 11, 12};
  chime.variation.climbWindow = kCoinRow;
}

}  // namespace zibbly
