#include "run/GameManager.hpp"

#include <cmath>
#include <string>

#include <spdlog/spdlog.h>

#include "platform/engine/Camera.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/ui/Text.hpp"
#include "player/Player.hpp"
#include "player/PlayerCamera.hpp"
#include "run/InRunDisplay.hpp"
#include "run/PanelController.hpp"
#include "run/Tile.hpp"
#include "shared/Difficulty.hpp"
#include "shared/EnemyLook.hpp"
#include "shared/ItemKind.hpp"
#include "shared/PoolTags.hpp"
#include "shared/PrefKeys.hpp"

namespace zibbly {

void GameManager::onStart() {
  totalWeight = sumOfWeights();
  lastHolding = startGround.level;
  buildTilePool();
  buildEnemyPool();
  buildItemPool();
  for (int i = 0; i < poolSize; ++i) {
    placePlatform();
    placeItem();
    placeEnemy();
  }
  isGamePaused = true;
  if (Camera* cam = engine().mainCamera()) cameraStart = cam->gameObject().position();
}

float GameManager::sumOfWeights() const {
  float total = 0;
  for (const PlatformTuning& t : settings.platforms) total += t.probabilityWeight;
  return total;
}

void GameManager::buildTilePool() {
  for (int i = 0; i < poolSize; ++i) {
    // About one energy item for every five pool slots, scattered above the player.
    if (engine().random().rangeInt(0, 5) == 3) placeEnergy();
    GameObject& tile = scene().instantiate(*tileTemplate, Vec3{0, 0, 0});
    tile.setActive(false);
    tile.setName("Tile" + std::to_string(i));
    tilePool.push_back(Ref<GameObject>(tile));
  }
}

void GameManager::buildEnemyPool() {
  for (int i = 0; i < poolSize; ++i) {
    GameObject& enemy = scene().instantiate(*enemyTemplate, Vec3{0, 0, 0});
    enemy.setActive(false);
    enemy.setName("Enemy" + std::to_string(i));
    enemyPool.push_back(Ref<GameObject>(enemy));
  }
}

void GameManager::buildItemPool() {
  for (int i = 0; i < poolSize; ++i) {
    GameObject& item = scene().instantiate(*itemTemplate, Vec3{0, 0, 0});
    item.setActive(false);
    item.setName("Item" + std::to_string(i));
    itemPool.push_back(Ref<GameObject>(item));
  }
}

void GameManager::placeEnergy() {
  // The whole-number draw with the bounds swapped gives one of -3..4.
  const int x = engine().random().rangeInt(4, -4);
  const float y = player->gameObject().position().y + static_cast<float>(engine().random().rangeInt(15, 300));
  GameObject& energy = scene().instantiate(*energyTemplate, Vec3{static_cast<float>(x), y, 0});
  energy.setActive(true);
}

Ref<GameObject> GameManager::take(std::deque<Ref<GameObject>>& pool, const char* what) {
  // Objects destroyed while pooled (never expected) are dropped on the way.
  while (!pool.empty()) {
    Ref<GameObject> head = pool.front();
    pool.pop_front();
    if (head) return head;
  }
  ++skipped;
  engine().log().debug("{} pool is empty: placement skipped", what);
  return {};
}

std::optional<PlatformKind> GameManager::kindForDraw(int randomNumber) const {
  const float n = static_cast<float>(randomNumber);
  float running = 0;
  for (const PlatformTraits& kind : kPlatformTraits) {
    running += settings.platform(kind.kind).probabilityWeight;
    if (n <= running) return kind.kind;
  }
  return std::nullopt;
}

void GameManager::placePlatform() {
  Ref<GameObject> tile = take(tilePool, "tile");
  if (!tile) return;
  const int n = static_cast<int>(engine().random().range(0.0f, totalWeight));
  std::optional<PlatformKind> kind = kindForDraw(n);
  const float x = engine().random().range(-placementHalfWidth, placementHalfWidth);
  if (!kind) {
    // Only possible with negative or non-finite weights: keep the platform
    // in the pool rather than losing it.
    tilePool.push_back(tile);
    return;
  }
  tile->setPosition({x, placementY, 0});
  const PlatformTuning& tuning = settings.platform(*kind);
  const float gap = engine().random().range(tuning.minimumHeightBetweenTiles, tuning.maximumHeightBetweenTiles);
  // A platform the way up depends on is placed as a normal one that holds;
  // the gap after it stays as drawn, so the course stands where it would.
  const bool holds = needsToHold(*kind, gap);
  if (holds) kind = PlatformKind::Normal;
  placementY += gap;
  tile->setTag(platformTag(*kind));
  if (Tile* t = tile->getComponent<Tile>()) t->mustHold = holds;
  tile->setActive(true);
}

bool GameManager::needsToHold(PlatformKind kind, float gap) {
  // Past the start ground a missed landing is a fall that ends the run, and
  // the layout rule alone decides.
  if (lastHolding >= startGround.catchesBelow) return false;
  // A normal platform draws its look only once it has started, and in the
  // broken look it breaks: until it is made to hold, it may fall as well.
  const bool surelyHolds = !traitsOf(kind).falls && kind != PlatformKind::Normal;
  const bool holds = !surelyHolds && placementY + gap - lastHolding > largestRise;
  if (surelyHolds || holds) lastHolding = placementY;
  return holds;
}

void GameManager::placeItem() {
  const float x = engine().random().range(-placementHalfWidth, placementHalfWidth);
  const float r = engine().random().range(0.0f, 1.0f);
  if (!(r < settings.itemAppearProbability)) return;
  Ref<GameObject> item = take(itemPool, "item");
  if (!item) return;
  item->setTag(itemTag(static_cast<ItemKind>(engine().random().rangeInt(0, static_cast<int>(kItemKindCount)))));
  item->setPosition({x, placementY, 0});
  item->setActive(true);
}

void GameManager::placeEnemy() {
  const float r = engine().random().range(0.0f, 1.0f);
  const float x = engine().random().range(-placementHalfWidth, placementHalfWidth);
  if (!(r < settings.enemyProbability)) return;
  Ref<GameObject> enemy = take(enemyPool, "enemy");
  if (!enemy) return;
  // The tag names one of the roamers, whose look a roamer taken from the
  // pool wears; a pooled Enemy draws a look of its own.
  enemy->setTag(pooltags::kEnemyTagPrefix +
                std::to_string(engine().random().rangeInt(0, static_cast<int>(kRoamers.size()))));
  enemy->setPosition({x, placementY, 0});
  enemy->setActive(true);
}

void GameManager::placeNextStep() {
  placePlatform();
  placeItem();
  placeEnemy();
  // Once the run is over the course still recycles, but the score, the
  // card's numbers and the stored best scores stay as the run left them.
  if (!isGameOver) {
    score += kPointsPerPlatform;
    if (difficulty) {
      raiseBest(difficulty->bestScoreKey);
      showScores(*difficulty);
    }
  }
  raiseEnemyChanceAfter(10.0f);
}

void GameManager::raiseBest(const char* key) {
  PrefStore& prefs = engine().prefs();
  if (!prefs.has(key) || prefs.getInt(key) < score) prefs.setInt(key, score);
}

void GameManager::showScores(const DifficultyRow& row) {
  cardScore->setText(std::to_string(score));
  cardBest->setText(std::to_string(engine().prefs().getInt(row.bestScoreKey)));
}

void GameManager::raiseEnemyChanceAfter(float seconds) {
  const float now = engine().clock().time();
  if (now - lastDifficultyStep > seconds) {
    lastDifficultyStep = now;
    settings.enemyProbability += 0.01f;
  }
}

void GameManager::addInactiveTile(GameObject& obj) {
  obj.setActive(false);
  tilePool.push_back(Ref<GameObject>(obj));
  placeNextStep();
}

void GameManager::addInactiveItem(GameObject& obj) {
  obj.setActive(false);
  itemPool.push_back(Ref<GameObject>(obj));
}

void GameManager::addInactiveEnemy(GameObject& obj) {
  obj.setActive(false);
  enemyPool.push_back(Ref<GameObject>(obj));
}

Ref<GameObject> GameManager::getInactiveTile() { return take(tilePool, "tile"); }
Ref<GameObject> GameManager::getInactiveItem() { return take(itemPool, "item"); }
Ref<GameObject> GameManager::getInactiveEnemy() { return take(enemyPool, "enemy"); }

void GameManager::pauseGame() { isGamePaused = true; }

void GameManager::resumeGame() {
  player->gameObject().setActive(true);
  isGamePaused = false;
}

void GameManager::endGame() {
  // A run ends once. A second end (an enemy's delayed one after the back key
  // has already ended the run, say) would show the card again, put the
  // camera back again and raise the best score with what came after.
  if (isGameOver) return;
  manualButtons->setActive(false);
  PrefStore& prefs = engine().prefs();
  if (score < 100) {
    // A short run: the steering hints of both modes are shown again next
    // time, together (one commit).
    prefs.commit(PrefWrites().setInt(prefkeys::kTiltHintsDue, 1).setInt(prefkeys::kButtonHintsDue, 1));
  }
  display->showRunOver();
  Camera* cam = engine().mainCamera();
  if (!cam) throw MissingReferenceError("no main camera");
  if (auto* follow = cam->gameObject().getComponent<PlayerCamera>()) follow->setEnabled(false);
  isGameOver = true;
  // The card comes after a short beat in which the end is seen; it puts the
  // camera back (resetCamera) when it shows.
  panels->showGameOverScreen();
  raiseBest(prefkeys::kBestScoreOverall);
  // The card's numbers, also for a run that ended before its first recycle:
  // the score and the difficulty's stored best (for easy, as just raised).
  if (difficulty) showScores(*difficulty);
  // The end of a run is a quiet moment for the store's maintenance.
  prefs.checkpoint();
}

void GameManager::restartEnemySteps() { lastDifficultyStep = engine().clock().time(); }

void GameManager::resetCamera() {
  Camera* cam = engine().mainCamera();
  if (!cam) throw MissingReferenceError("no main camera");
  cam->gameObject().setPosition(cameraStart);
}

}  // namespace zibbly
