#include "scene/GameScene.hpp"

#include <spdlog/spdlog.h>

#include "platform/assets/SpriteLibrary.hpp"
#include "platform/engine/Engine.hpp"
#include "scene/SceneRefs.hpp"
#include "shared/GameConfig.hpp"

namespace zibbly {

void registerGameScenes(Engine& engine) { engine.registerScene(kGameSceneName, buildGameScene); }

void buildGameScene(Engine& engine) {
  SceneRefs refs;
  refs.config = GameConfig::load(engine.sprites().assets());
  for (const auto& p : refs.config.problems()) engine.log().warn("game.cfg: {}", p);
  buildWorld(engine, refs);
  buildServices(engine, refs);
  buildInterface(engine, refs);
  buildMenu(engine, refs);
  buildEffects(engine, refs);
}

}  // namespace zibbly
