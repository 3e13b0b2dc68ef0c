#pragma once
#include <array>

#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"
#include "shared/Difficulty.hpp"
#include "shared/GameConfig.hpp"

namespace zibbly {

class GameManager;
class PanelController;
class Player;
class SoundBank;
class PlayerCamera;
class PickupCollector;
class AudioSource;
class InRunDisplay;
class RunSetup;
class Text;

/// The objects of the game scene that several parts of the builder wire together.
struct SceneRefs {
  // The game's configuration file, read once per build: the ads' identifiers
  // (services) and the store links (menu).
  GameConfig config;
  Ref<GameObject> camera;
  Ref<PlayerCamera> follow;
  Ref<GameObject> floor;
  Ref<GameObject> playerObj;
  Ref<Player> player;
  Ref<GameManager> game;
  Ref<PanelController> panels;
  Ref<SoundBank> sfx;
  Ref<GameObject> sfxObject;
  Ref<GameObject> manualButtons;
  Ref<class AdsController> ads;  // the ads controller ("Ads"), shared by the enemies and the menu
  Ref<PickupCollector> pickups;  // on the player: coins and energy items
  Ref<AudioSource> coinSound;    // the coin chime ("coins_audio"), turned down with the effects
  // Interface.
  Ref<GameObject> canvas;
  Ref<GameObject> startPanel;
  Ref<GameObject> gameOverPanel;
  Ref<GameObject> hud;          // shown while a run is on ("gc")
  Ref<GameObject> coinCounter;  // the in-run coin display
  Ref<GameObject> cardTitle;    // the game-over card's title, and its best score
  Ref<Text> cardBest;
  Ref<GameObject> menuContent;
  // Sky and weather per difficulty, in the order of kDifficulties (children of
  // the camera), and what puts a difficulty into effect.
  std::array<Ref<GameObject>, kDifficultyCount> backdrops, weathers;
  Ref<RunSetup> setup;
  Ref<InRunDisplay> display;
};

}  // namespace zibbly
