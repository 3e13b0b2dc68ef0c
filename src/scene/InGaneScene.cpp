/*
 * Registers and builds the game scene: four builders share one SceneRefs, and buildMenu needs the
 * canvas and panels buildInterface stores there.
 */
#include "scene/InGaneScene.hpp"

#include "platform/core/Engine.hpp"
#include "scene/SceneRefs.hpp"

namespace zibbly {

void registerGameScenes(Engine& engine) { engine.registerScene(kGameSceneName, buildInGaneScene); }

void buildInGaneScene(Engine& engine) {
  SceneRefs refs;
  buildWorld(engine, refs);
  buildServices(engine, refs);
  buildInterface(engine, refs);
  buildMenu(engine, refs);
}

}  // namespace zibbly
