#pragma once
#include <deque>
#include <optional>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"
#include "run/GameSettings.hpp"
#include "shared/RunState.hpp"

namespace zibbly {

class InRunDisplay;
class PanelController;
class Player;
struct DifficultyRow;
class Text;

/// The spine of a run: pools platforms, enemies and items, lays out the
/// course, recycles platforms that fell below the floor line into new
/// placement steps at the top, keeps the score and the best scores, and ends
/// the run.
class GameManager : public Behaviour<GameManager, RunState> {
 public:
  ZIBBLY_COMPONENT(GameManager)

  Ref<GameObject> manualButtons;
  Ref<GameObject> energyTemplate;
  /// The in-run display, which the end of the run swaps for the card's coins.
  Ref<InRunDisplay> display;
  Ref<Text> cardScore;
  Ref<Text> cardBest;
  Ref<PanelController> panels;
  Ref<Player> player;
  float placementHalfWidth = 0;
  /// The ground a run starts on catches every fall until the view has
  /// climbed far enough for the floor line to pass it: before that, a
  /// character left with no platform in reach would bounce on it for good.
  /// `level` is the height a platform standing level with its top would
  /// have; `catchesBelow` the height of a platform below which bouncing on
  /// it leaves the view too low for that. The default: no start ground.
  struct StartGround {
    float level = 0;
    float catchesBelow = 0;
  } startGround;
  /// The largest rise a course asks of one jump, from a platform that holds
  /// to the next.
  float largestRise = 0;
  /// Points each recycled platform adds to the score.
  static constexpr int kPointsPerPlatform = 5;
  int score = 0;
  Ref<GameObject> floor;
  GameSettings settings;
  /// The difficulty of the run being played, set by RunSetup when it starts;
  /// none before that, or for a stored difficulty no row has.
  const DifficultyRow* difficulty = nullptr;
  Ref<GameObject> tileTemplate;
  Ref<GameObject> itemTemplate;
  Ref<GameObject> enemyTemplate;

  void pauseGame();
  void resumeGame();
  void endGame() override;
  void placeNextStep();
  void addInactiveTile(GameObject& obj);
  void addInactiveItem(GameObject& obj);
  void addInactiveEnemy(GameObject& obj);
  Ref<GameObject> getInactiveTile();
  Ref<GameObject> getInactiveItem();
  Ref<GameObject> getInactiveEnemy();

  /// Strictly more than 1.0 below the floor line: the object is recycled.
  bool belowFloorLine(const GameObject& obj) const { return floor->position().y > obj.position().y + 1.0f; }

  /// Puts the main camera back where it stood after the first layout (the
  /// game-over card does, once the end of the run has been seen).
  void resetCamera();
  /// Counts the enemy chance's steps from now, not from the application's
  /// start: a daily climb's course is the same however long the menu was up.
  void restartEnemySteps();

  void onStart() override;

  // Read-only views for tests, the run report and the autopilot.
  float placementHeight() const { return placementY; }
  float totalProbabilityWeight() const { return totalWeight; }
  std::size_t tilePoolSize() const { return tilePool.size(); }
  std::size_t enemyPoolSize() const { return enemyPool.size(); }
  std::size_t itemPoolSize() const { return itemPool.size(); }
  int skippedPlacements() const { return skipped; }
  /// The kind for a whole-number draw n: the first whose running sum of weights
  /// reaches n; nullopt when none does (negative or non-finite weights).
  std::optional<PlatformKind> kindForDraw(int randomNumber) const;

 private:
  /// Stores the score under the best-score `key` when it is missing or lower.
  void raiseBest(const char* key);
  /// The card's two numbers: the score and the difficulty's stored best.
  void showScores(const DifficultyRow& row);
  float sumOfWeights() const;
  void buildTilePool();
  void buildEnemyPool();
  void buildItemPool();
  /// Scatters one energy item, the shield's. Energy items take a path of
  /// their own, not the pooled items': placed only while the pool is built,
  /// never recycled, taken by the character's PickupCollector.
  void placeEnergy();
  void placePlatform();
  /// Whether the platform about to stand at the placement height, of this
  /// kind, with the next to come `gap` above it, must be made to hold for
  /// the way up from the start ground; notes the last one that holds.
  bool needsToHold(PlatformKind kind, float gap);
  void placeItem();
  void placeEnemy();
  void raiseEnemyChanceAfter(float seconds);
  Ref<GameObject> take(std::deque<Ref<GameObject>>& pool, const char* what);

  int poolSize = 40;
  float placementY = 2.0f;
  /// The height of the last platform of the way up from the start ground
  /// that holds: the ground's level until one is placed.
  float lastHolding = 0;
  float totalWeight = 0;
  float lastDifficultyStep = 0;
  Vec3 cameraStart{};
  std::deque<Ref<GameObject>> tilePool;
  std::deque<Ref<GameObject>> enemyPool;
  std::deque<Ref<GameObject>> itemPool;
  int skipped = 0;
};

}  // namespace zibbly
