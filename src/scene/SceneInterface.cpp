// The interface half of the game scene: the canvas, the in-run display, the
// on-screen steering buttons, the start and game-over panels and the panel
// controller. The menu inside the start panel is built by buildMenu.
#include <array>
#include <vector>

#include "platform/engine/Engine.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/KeyShortcut.hpp"
#include "platform/ui/Panel.hpp"
#include "platform/ui/ParticleEffect.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiAnchor.hpp"
#include "player/PickupCollector.hpp"
#include "player/Player.hpp"
#include "player/PlayerSteering.hpp"
#include "player/SeeThroughArrows.hpp"
#include "run/GameManager.hpp"
#include "run/InRunDisplay.hpp"
#include "run/PanelButton.hpp"
#include "run/PanelController.hpp"
#include "run/RunEndBeat.hpp"
#include "run/RunSetup.hpp"
#include "scene/GameScene.hpp"
#include "scene/HudLayout.hpp"
#include "scene/MenuKit.hpp"
#include "scene/SceneKit.hpp"
#include "scene/SceneRefs.hpp"
#include "scene/UiBuilder.hpp"
#include "shared/Difficulty.hpp"
#include "shared/HandlerNames.hpp"
#include "shared/SceneNames.hpp"

namespace zibbly {

namespace {

// A plate of the in-run display: a dark pill, nearly opaque so the course's
// coins and platforms passing under it do not muddle the number on it.
Panel& plate(Engine& e, GameObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
  Panel& p = ui::panel(e, parent, name, pos, size, Color::rgb(menukit::kInk, 0.82f));
  p.cornerRadius = size.y / 2;
  p.shadowColor.a = 0;
  p.raycastTarget = false;  // a press there steers, as anywhere on the run
  return p;
}

}  // namespace

void buildInterface(Engine& e, SceneRefs& refs) {
  Scene& scene = e.scene();
  GameManager& gm = *refs.game;

  // Weather: what starts by itself plays whenever its sky is shown; the rest
  // is started by RunSetup (the far layers come with the menu).
  std::array<std::vector<Ref<ParticleEffect>>, kDifficultyCount> weatherEffects;
  for (const DifficultyRow& row : kDifficulties) {
    auto& fx = refs.weathers.at(index(row.difficulty))->addComponent<ParticleEffect>(row.weatherPreset);
    fx.playOnStart = row.weatherStart == WeatherStart::ByItself;
    weatherEffects.at(index(row.difficulty)).push_back(Ref<ParticleEffect>(fx));
  }

  scene.createObject("EventSystem").addComponent<EventSystem>();
  GameObject& canvasObj = scene.createObject("Canvas");
  canvasObj.addComponent<Canvas>();
  refs.canvas = canvasObj;

  // ----- In-run display -----
  // One row along the top, clear of the steering arrows, the character's
  // start and its first bounces: the pause button (the menu builder's) at
  // the left, the score in the middle, the run's coins at the right. Each
  // number is centred on its own plate, in the part its icon leaves free.
  GameObject& hud = ui::node(e, canvasObj, "gc");
  refs.hud = hud;
  GameObject& coinBox = ui::node(e, hud, "gCoins", hudlayout::kCoinPlate.centre);
  refs.coinCounter = coinBox;
  coinBox.addComponent<UiAnchor>().edge = UiAnchor::Edge::Top;
  plate(e, coinBox, "coin plate", {}, hudlayout::kCoinPlate.size);
  // A stack of coins on the plate: the display's own icon, not a course coin.
  const float iconX = -hudlayout::kCoinPlate.size.x / 2 + hudlayout::kPlatePadding + hudlayout::kCoinIcon / 2;
  ui::image(e, coinBox, "coin icon", "ui_hud_coins", {iconX, 0}, {hudlayout::kCoinIcon, hudlayout::kCoinIcon})
      .raycastTarget = false;
  const float numberLeft = iconX + hudlayout::kCoinIcon / 2 + hudlayout::kPlatePadding;
  const float numberRight = hudlayout::kCoinPlate.size.x / 2 - hudlayout::kPlatePadding;
  Text& runCoinCount = ui::text(e, coinBox, "inGameAfter", "0", {(numberLeft + numberRight) / 2, 4},
                                {numberRight - numberLeft, hudlayout::kCoinIcon}, 72, Color::rgb(menukit::kGold));
  refs.pickups->runCoinText = runCoinCount;
  // The score: shown while the run is not paused.
  Panel& scorePlate = plate(e, hud, "scoreLabel", hudlayout::kScorePlate.centre, hudlayout::kScorePlate.size);
  scorePlate.gameObject().addComponent<UiAnchor>().edge = UiAnchor::Edge::Top;
  Text& score = scorePlate.gameObject().addComponent<Text>();
  score.size = hudlayout::kScorePlate.size;
  score.text = "0";
  score.fontSize = 100;
  score.color = Color::rgb(0xFFFFFF);
  score.outline = Color::rgb(0x203040, 0.85f);
  scorePlate.gameObject().setActive(false);
  GameObject& plac = ui::node(e, hud, "plac", {0, 0});
  GameObject& runOverlay = ui::node(e, hud, "endedd", {0, 0});
  hud.setActive(false);

  GameObject& manual = ui::node(e, canvasObj, "ManualButtons");
  manual.addComponent<UiAnchor>().edge = UiAnchor::Edge::Bottom;
  auto& seeThrough = manual.addComponent<SeeThroughArrows>();
  seeThrough.character = Ref<SpriteRenderer>(*refs.playerObj->getComponent<SpriteRenderer>());
  for (auto [name, sprite, x, keys] :
       {std::tuple{"left button", "ui_left", -hudlayout::kArrowX, std::vector{Key::Left, Key::A}},
        std::tuple{"right button", "ui_right", hudlayout::kArrowX, std::vector{Key::Right, Key::D}}}) {
    Image& img =
        ui::image(e, manual, name, sprite, {x, hudlayout::kArrowY}, {hudlayout::kArrowSize, hudlayout::kArrowSize});
    img.color.a = SeeThroughArrows::kShown;
    seeThrough.arrows.push_back(Ref<Image>(img));
    img.raycastTarget = false;  // a cue only: any held pointer steers
    // Holding its keys is holding the pointer on it.
    KeyShortcut::addTo(img.gameObject(), keys, KeyShortcut::Action::Hold);
  }
  manual.setActive(false);
  refs.manualButtons = manual;
  refs.player->manualButtons = manual;
  refs.playerObj->getComponent<PlayerSteering>()->manualButtons = manual;

  // ----- Start panel -----
  // The menu builder fills it: the menu content, then the play button and the dialogs.
  GameObject& start = ui::node(e, canvasObj, objnames::kStartPanel);
  refs.startPanel = start;
  ui::text(e, start, "title", "Zibbly", {0, 610}, {1000, 260}, 210, Color::rgb(menukit::kGold))
      .gameObject()
      .addComponent<UiAnchor>()
      .edge = UiAnchor::Edge::Top;
  GameObject& menuContent = ui::node(e, start, "menu content");
  refs.menuContent = menuContent;
  start.setActive(false);  // the panel controller shows it when the scene opens on the menu

  // ----- Game-over panel -----
  GameObject& over = ui::node(e, canvasObj, objnames::kGameOverPanel);
  ui::panel(e, over, "dim", {}, {1080, 1920}, Color{0, 0, 0, 0.45f}).fillCanvas = true;
  ui::panel(e, over, "card", {0, 120}, {860, 900}, Color::rgb(0xFFF8E7));
  refs.cardTitle =
      ui::text(e, over, "game over title", "Game Over", {0, 450}, {800, 160}, 120, Color::rgb(menukit::kTitle))
          .gameObject();
  ui::text(e, over, "score caption", "Score", {-200, 260}, {360, 90}, 56, Color::rgb(0x5A6A7A)).outline.a = 0;
  Text& scoreText = ui::text(e, over, "scoree", "0", {-200, 160}, {360, 130}, 110, Color::rgb(0x203040));
  scoreText.outline.a = 0;
  ui::text(e, over, "best caption", "Best", {200, 260}, {360, 90}, 56, Color::rgb(0x5A6A7A)).outline.a = 0;
  Text& highs = ui::text(e, over, "highs", "0", {200, 160}, {360, 130}, 110, Color::rgb(0x203040));
  highs.outline.a = 0;
  refs.cardBest = highs;
  // The run's coins: the display's icon, the number to its right, clear of it.
  GameObject& deadCoins = ui::node(e, over, "deadCoins", {0, 10});
  ui::image(e, deadCoins, "dead coin icon", "ui_hud_coins", {-70, 0}, {90, 90});
  Text& totalCoins = ui::text(e, deadCoins, "totalCoins", "0", {115, 0}, {240, 90}, 64, Color::rgb(0x203040));
  totalCoins.outline.a = 0;
  totalCoins.align = LabelStyle::Align::Left;
  refs.pickups->gameOverCoinText = totalCoins;
  deadCoins.setActive(false);
  over.setActive(false);
  refs.gameOverPanel = over;

  // ----- The panel controller and the game-over buttons -----
  GameObject& guiObj = scene.createObject("GUIControl");
  auto& gui = guiObj.addComponent<PanelController>();
  gui.menuContent = menuContent;
  gui.game = gm;
  gui.startPanel = start;
  gui.gameOverPanel = over;
  refs.panels = gui;

  // ----- The beat before the card: the character's stand-in tumbles out of the view -----
  auto& beat = guiObj.addComponent<RunEndBeat>();
  GameObject& tumble = scene.createObject("tumble");
  beat.tumble = kit::addSprite(e, tumble, "left_P1", 12);  // the character's own picture at the time
  tumble.setActive(false);
  beat.character = refs.playerObj;
  beat.sfx = refs.sfx;
  gui.beat = beat;

  // ----- Putting a difficulty into effect, and the in-run display's rules -----
  auto& setup = guiObj.addComponent<RunSetup>();
  setup.backdrops = refs.backdrops;
  setup.weathers = refs.weathers;
  setup.weatherEffects = weatherEffects;
  setup.game = gm;
  gui.setup = setup;
  refs.setup = setup;
  auto& display = guiObj.addComponent<InRunDisplay>();
  display.hud = hud;
  display.duringRun = {Ref<GameObject>(coinBox), Ref<GameObject>(plac), Ref<GameObject>(runOverlay)};
  display.afterRun = {Ref<GameObject>(deadCoins)};
  display.score = score;
  display.game = gm;
  gui.display = display;
  refs.display = display;

  auto listen = [&](Button& b) {
    auto& l = b.gameObject().addComponent<PanelButton>();
    l.panels = gui;
    l.display = display;
    Ref<PanelButton> ref(l);
    b.addListener([ref] { ref->onPressed(); });
  };
  // Game over: straight into a new run, or back to the menu.
  Button& retry = ui::button(e, over, objnames::kRetryButton, "ui_restart", {160, -220}, {260, 260});
  listen(retry);
  KeyShortcut::addTo(retry.gameObject(), menukit::kConfirmKeys);
  // The back key (Escape, a gamepad's B) leaves the card for the menu, as it
  // leaves a run: home, not a dead key.
  KeyShortcut::addTo(
      ui::button(e, over, "againPPlay", "ui_home", {-160, -220}, {260, 260}, handlers::kBackToMenu).gameObject(),
      {Key::Escape});

  gm.manualButtons = manual;
  gm.display = display;
  gm.cardScore = scoreText;
  gm.cardBest = highs;
  gm.panels = gui;
}

}  // namespace zibbly
