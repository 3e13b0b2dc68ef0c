#pragma once
#include "shared/SceneNames.hpp"

namespace zibbly {

class Engine;
struct SceneRefs;

/// Registers the game's scenes with the engine.
void registerGameScenes(Engine& engine);
/// Builds the game scene: the world, the player, the templates, the run
/// manager, the panels and the menu, all wired together.
void buildGameScene(Engine& engine);

// Parts of the builder, in their own files.
void buildWorld(Engine& engine, SceneRefs& refs);
/// The ads controller and the reminder.
void buildServices(Engine& engine, SceneRefs& refs);
void buildInterface(Engine& engine, SceneRefs& refs);
/// Items, enemies, energy items, coins and the pickups on the player.
void buildHazards(Engine& engine, SceneRefs& refs);
/// The menu inside the start panel, the shop, the settings, ads and reminders.
void buildMenu(Engine& engine, SceneRefs& refs);
/// What makes a run feel alive and changes nothing it plays by: the
/// character's squash, dust, sparkles and trails, the line of the best, the
/// sky by height, the card's new best, the enemies' hums and the pitch of
/// repeated sounds.
void buildEffects(Engine& engine, SceneRefs& refs);
/// The menu's daily button and, for a daily climb (`climbing`), the climb and its ghost.
void buildDaily(Engine& engine, SceneRefs& refs, bool climbing);

}  // namespace zibbly
