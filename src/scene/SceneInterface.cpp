// The interface half of the game scene: the canvas, the in-run display, the
// on-screen steering buttons, the start and game-over panels and the panel
// controller. The menu inside the start panel is built by buildMenu.
#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/KeyShortcut.hpp"
#include "platform/ui/Panel.hpp"
#include "platform/ui/ParticleEffect.hpp"
#include "platform/ui/Text.hpp"
#include "player/PickupCollector.hpp"
#include "player/Player.hpp"
#include "player/PlayerSteering.hpp"
#include "run/GameManager.hpp"
#include "run/PanelButton.hpp"
#include "run/PanelController.hpp"
#include "scene/GameScene.hpp"
#include "scene/SceneRefs.hpp"
#include "scene/UiBuilder.hpp"
#include "shared/Difficulty.hpp"
#include "shared/HandlerNames.hpp"
#include "shared/SceneNames.hpp"

namespace zibbly {

namespace {

void addWeather(GameObject& obj, ParticleEffect::Preset preset, bool playOnStart) {
  auto& fx = obj.addComponent<ParticleEffect>(preset);
  fx.playOnStart = playOnStart;
}

}  // namespace

void buildInterface(Engine& e, SceneRefs& refs) {
  Scene& scene = e.scene();
  GameManager& gm = *refs.game;

  // Weather: clouds drift whenever the easy sky is shown; rain and snow are
  // started by whoever picks the difficulty.
  addWeather(*refs.weathers.at(index(Difficulty::Easy)), ParticleEffect::Preset::Clouds, true);
  addWeather(*refs.weathers.at(index(Difficulty::Normal)), ParticleEffect::Preset::Rain, false);
  addWeather(*refs.weathers.at(index(Difficulty::Hard)), ParticleEffect::Preset::Snow, false);

  scene.createObject("EventSystem").addComponent<EventSystem>();
  GameObject& canvasObj = scene.createObject("Canvas");
  canvasObj.addComponent<Canvas>();
  refs.canvas = canvasObj;

  // ----- In-run display -----
  GameObject& hud = ui::node(e, canvasObj, "gc");
  refs.hud = hud;
  GameObject& coinBox = ui::node(e, hud, "gCoins", {330, 860});
  ui::image(e, coinBox, "coin icon", "ui_coin_icon", {-60, 0}, {90, 90});
  Text& runCoinCount = ui::text(e, coinBox, "inGameAfter", "0", {70, 0}, {200, 90}, 64);
  runCoinCount.align = LabelStyle::Align::Left;
  refs.pickups->inGameAfter = runCoinCount;
  GameObject& plac = ui::node(e, hud, "plac", {0, 0});
  GameObject& runOverlay = ui::node(e, hud, "endedd", {0, 0});
  hud.setActive(false);

  GameObject& manual = ui::node(e, canvasObj, "ManualButtons");
  for (auto [name, sprite, x, keys] :
       {std::tuple{"left button", "ui_left", -390.0f, std::vector{Key::Left, Key::A}},
        std::tuple{"right button", "ui_right", 390.0f, std::vector{Key::Right, Key::D}}}) {
    Image& img = ui::image(e, manual, name, sprite, {x, -780}, {200, 200});
    img.color.a = 0.7f;
    img.raycastTarget = false;  // a cue only: any held pointer steers
    // Holding its keys is holding the pointer on it.
    KeyShortcut::addTo(img.gameObject(), keys, KeyShortcut::Action::Hold);
  }
  manual.setActive(false);
  refs.manualButtons = manual;
  refs.player->manual_buttons = manual;
  refs.playerObj->getComponent<PlayerSteering>()->manual_buttons = manual;

  // ----- Start panel -----
  // The menu builder fills it: the menu content, then the play button and the dialogs.
  GameObject& start = ui::node(e, canvasObj, objnames::kStartPanel);
  refs.startPanel = start;
  ui::text(e, start, "title", "Zibbly", {0, 610}, {1000, 260}, 210, Color::rgb(0xFFD23F));
  GameObject& menuContent = ui::node(e, start, "menu content");
  refs.menuContent = menuContent;
  start.setActive(false);  // the panel controller shows it when the scene opens on the menu

  // ----- Game-over panel -----
  GameObject& over = ui::node(e, canvasObj, objnames::kGameOverPanel);
  ui::panel(e, over, "dim", {}, {1080, 1920}, Color{0, 0, 0, 0.45f}).fillCanvas = true;
  ui::panel(e, over, "card", {0, 120}, {860, 900}, Color::rgb(0xFFF8E7));
  ui::text(e, over, "game over title", "Game Over", {0, 450}, {800, 160}, 120, Color::rgb(0xFF7A3D));
  ui::text(e, over, "score caption", "Score", {-200, 260}, {360, 90}, 56, Color::rgb(0x5A6A7A)).outline.a = 0;
  Text& scoreText = ui::text(e, over, "scoree", "0", {-200, 160}, {360, 130}, 110, Color::rgb(0x203040));
  scoreText.outline.a = 0;
  ui::text(e, over, "best caption", "Best", {200, 260}, {360, 90}, 56, Color::rgb(0x5A6A7A)).outline.a = 0;
  Text& highs = ui::text(e, over, "highs", "0", {200, 160}, {360, 130}, 110, Color::rgb(0x203040));
  highs.outline.a = 0;
  GameObject& deadCoins = ui::node(e, over, "deadCoins", {0, 10});
  ui::image(e, deadCoins, "dead coin icon", "ui_coin_icon", {-80, 0}, {90, 90});
  Text& totalCoins = ui::text(e, deadCoins, "totalCoins", "0", {60, 0}, {220, 90}, 64, Color::rgb(0x203040));
  totalCoins.outline.a = 0;
  totalCoins.align = LabelStyle::Align::Left;
  refs.pickups->totalCoins = totalCoins;
  deadCoins.setActive(false);
  over.setActive(false);
  refs.gameOverPanel = over;

  // ----- The panel controller and the game-over buttons -----
  GameObject& guiObj = scene.createObject("GUIControl");
  auto& gui = guiObj.addComponent<PanelController>();
  gui.backdrops = refs.backdrops;
  gui.weathers = refs.weathers;
  gui.menuContent = menuContent;
  gui.runCoins = coinBox;
  gui.hud = hud;
  gui.snow = refs.weathers.at(index(Difficulty::Hard))->getComponent<ParticleEffect>();
  gui.game = gm;
  gui.StartPanel = start;
  gui.GameOverPanel = over;
  refs.gui = gui;

  auto listen = [&](Button& b) {
    auto& l = b.gameObject().addComponent<PanelButton>();
    l.panels = gui;
    l.hud = hud;
    Ref<PanelButton> ref(l);
    b.addListener([ref] { ref->onPressed(); });
  };
  // Game over: straight into a new run, or back to the menu.
  Button& retry = ui::button(e, over, objnames::kRestartBtn, "ui_restart", {160, -220}, {260, 260});
  listen(retry);
  KeyShortcut::addTo(retry.gameObject(), {Key::PadA});
  ui::button(e, over, "againPPlay", "ui_home", {-160, -220}, {260, 260}, handlers::kAgainPPlay);

  gm.button_mnual = manual;
  gm.runCoins = coinBox;
  gm.gameOverCoins = deadCoins;
  gm.runPlate = plac;
  gm.runOverlay = runOverlay;
  gm.scoreText = scoreText;
  gm.bestText = highs;
  gm.panels = gui;
}

}  // namespace zibbly
