#include "scene/GameScene.hpp"

#include "platform/core/Engine.hpp"
#include "scene/SceneRefs.hpp"

namespace zibbly {

void registerGameScenes(Engine& engine) { engine.registerScene(kGameSceneName, buildGameScene); }

void buildGameScene(Engine& engine) {
  SceneRefs refs;
  buildWorld(engine, refs);
  buildServices(engine, refs);
  buildInterface(engine, refs);
  buildMenu(engine, refs);
}

}  // namespace zibbly
