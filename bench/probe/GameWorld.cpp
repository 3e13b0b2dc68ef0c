/*
 * Sets up the whole game without a window, on in-memory preferences and silent audio, and plays it
 * through the autopilot. The random seed is set and the systems are added before the scene is
 * loaded, so they are in place when it is built.
 */
#include "GameWorld.hpp"

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/SilentAudioBackend.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/prefs/MemoryPrefStore.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/tween/TweenSystem.hpp"
#include "platform/ui/UiSystem.hpp"
#include "run/GameManager.hpp"
#include "scene/GameScene.hpp"

namespace zibbly::bench {

GameWorld::GameWorld(bool draw, std::uint32_t seed) {
  auto log = std::make_shared<spdlog::logger>("bench", std::make_shared<spdlog::sinks::null_sink_mt>());
  engine = std::make_unique<Engine>(std::make_unique<MemoryPrefStore>(), log);
  engine->random().setSeed(seed);
  engine->addSystem(std::make_unique<PhysicsWorld>());
  engine->addSystem(std::make_unique<AudioSystem>(std::make_unique<SilentAudioBackend>()));
  engine->addSystem(std::make_unique<TweenSystem>());
  engine->addSystem(std::make_unique<UiSystem>());
  if (draw) engine->addSystem(Renderer::createOffscreen(540, 960)).attach(*engine);
  counter = &engine->addSystem(std::make_unique<StepCounter>());
  registerGameScenes(*engine);
  engine->loadSceneNow(kGameSceneName);
}

// BM_RunningFrame repeats these steps by hand to time only the last one, so a change here belongs
// there too.
void GameWorld::playFrame() {
  engine->input().beginFrame();
  pilot.step(*engine);
  engine->runFrame(1.0 / 60);
}

void GameWorld::withoutEnemies() {
  for (GameManager* gm : engine->scene().liveComponents<GameManager>()) gm->settings.enemyProbability = 0;
  // Enemies already in the scene are switched off, not destroyed; the tag has to begin with
  // "EnemyType".
  for (GameObject* o : engine->scene().objects())
    if (o->tag().rfind("EnemyType", 0) == 0 && o->activeSelf()) o->setActive(false);
}

bool GameWorld::running() const {
  for (GameManager* gm : engine->scene().liveComponents<GameManager>())
    if (!gm->isGamePaused && !gm->isGameOver) return true;
  return false;
}

// Gives up after 600 frames, ten seconds of game time, without reporting it, so callers can check
// running(). If a run is already going, no frame is played and enemies are left as they are.
void GameWorld::startRun(bool noEnemies) {
  for (int i = 0; i < 600 && !running(); ++i) {
    playFrame();
    if (noEnemies) withoutEnemies();
  }
}

}  // namespace zibbly::bench
