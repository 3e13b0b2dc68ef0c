#include "scene/GameScene.hpp"

#include <spdlog/spdlog.h>

#include <memory>

#include "platform/assets/SpriteLibrary.hpp"
#include "platform/engine/Engine.hpp"
#include "run/DailySession.hpp"
#include "scene/SceneRefs.hpp"
#include "shared/GameConfig.hpp"

namespace zibbly {

void registerGameScenes(Engine& engine) {
  // The daily climb outlives the scene loads of its runs: the engine keeps it.
  if (!engine.system<DailySession>()) engine.addSystem(std::make_unique<DailySession>());
  engine.registerScene(kGameSceneName, buildGameScene);
}

void buildGameScene(Engine& engine) {
  // Before anything draws: a daily climb's draws all come from its date.
  DailySession* daily = engine.system<DailySession>();
  const bool climbing = daily && daily->beginBuild(engine);
  SceneRefs refs;
  refs.config = GameConfig::load(engine.sprites().assets());
  for (const auto& p : refs.config.problems()) engine.log().warn("game.cfg: {}", p);
  buildWorld(engine, refs);
  buildServices(engine, refs);
  buildInterface(engine, refs);
  buildMenu(engine, refs);
  buildEffects(engine, refs);
  buildDaily(engine, refs, climbing);
}

}  // namespace zibbly
