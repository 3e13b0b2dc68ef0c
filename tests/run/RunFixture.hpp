/*
 * Builds a small run scene in code, so that run logic can be tested without the game's full scene.
 * build() registers a scene builder and loads it at once; the builder creates the objects, links
 * manager, player, panels and display to each other, and fills the fixture's references. Those
 * references and obj() are for use after build(), once the scene exists.
 */
#pragma once
#include <map>
#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/ui/Text.hpp"
#include "player/Player.hpp"
#include "player/PlayerCamera.hpp"
#include "run/GameManager.hpp"
#include "run/InRunDisplay.hpp"
#include "run/PanelController.hpp"
#include "support/TestEngine.hpp"

namespace zibbly::test {

/// A bare run: a camera, an inactive player, plain templates and the run
/// manager wired to them, without physics or art. `configure` edits the
/// run manager before the scene starts.
struct RunFixture : TestEngine {
  using TestEngine::TestEngine;
  Ref<GameManager> gm;
  Ref<GameObject> camera;
  Ref<GameObject> gameOverPanel;
  Ref<Text> scoreText, bestText, scoreLabel;

  template <class F>
  void build(F configure) {
    // configure is copied into the builder and called there as const, so a mutable lambda won't
    // compile. The other names reach the fixture through its address, so it must stay in place
    // while the scene can still be built.
    engine.registerScene("Run", [&, configure](Engine& e) {
      Scene& s = e.scene();
      GameObject& cam = s.createObject("Main Camera");
      cam.setPosition({0, 6.6f, -10});
      cam.addComponent<Camera>();
      cam.addComponent<PlayerCamera>();
      camera = cam;
      GameObject& floor = s.createObject("Floor", &cam);
      // As a child of the camera, the floor line moves with it. It starts at y 6.6 - 8.7 = -2.1
      // and z -10 + 10 = 0.
      floor.setLocalPosition({0, -8.7f, 10});
      GameObject& player = s.createObject("Player");
      auto& p = player.addComponent<Player>();
      player.setActive(false);
      // Switched off, since these objects serve as sources for the manager and not as pieces of
      // the run; without a tag argument the default tag stays.
      auto plain = [&](const char* name, const char* tag = nullptr) -> GameObject& {
        GameObject& o = s.createObject(name);
        if (tag) o.setTag(tag);
        o.setActive(false);
        return o;
      };
      auto uiObj = [&](const char* name) -> GameObject& { return s.createObject(name); };
      GameObject& gmObj = s.createObject("GameManager");
      auto& g = gmObj.addComponent<GameManager>();
      g.tileTemplate = plain("Tile");
      g.itemTemplate = plain("Item");
      g.enemyTemplate = plain("Enemy");
      g.energyTemplate = plain("Energy", "energyy");
      g.manualButtons = uiObj("buttons");
      scoreText = uiObj("scoree").template addComponent<Text>();
      bestText = uiObj("highs").template addComponent<Text>();
      g.cardScore = scoreText;
      g.cardBest = bestText;
      g.player = p;
      p.game = g;
      g.floor = floor;
      g.placementHalfWidth = 3.6f;
      g.settings.platform(PlatformKind::Normal) = {1, 1.5f, 1.5f};
      GameObject& guiObj = s.createObject("GUI");
      auto& gui = guiObj.addComponent<PanelController>();
      GameObject& panel = s.createObject("GameOverPanel");
      panel.setActive(false);
      gameOverPanel = panel;
      gui.gameOverPanel = panel;
      gui.startPanel = uiObj("StartPanel");
      gui.game = g;
      g.panels = gui;
      auto& d = s.createObject("Display").template addComponent<InRunDisplay>();
      d.hud = uiObj("gc");
      d.pauseControls = uiObj("menuss");
      d.runInfo = uiObj("info_Desk");
      d.duringRun = {Ref<GameObject>(uiObj("gCoins")), Ref<GameObject>(uiObj("plac")),
                     Ref<GameObject>(uiObj("endedd"))};
      d.afterRun = {Ref<GameObject>(uiObj("deadCoins"))};
      scoreLabel = uiObj("scoreLabel").template addComponent<Text>();
      d.score = scoreLabel;
      d.game = g;
      g.display = d;
      gui.display = d;
      gm = g;
      // Called after all the wiring, so it can override any value set above, such as the 3.6 half
      // width.
      configure(g);
    });
    engine.loadSceneNow("Run");
  }
  void build() {
    build([](GameManager&) {});
  }

  // Throws with the missing name, so callers can use the reference without a null check.
  GameObject& obj(const std::string& name) {
    GameObject* o = engine.scene().find(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
};

}  // namespace zibbly::test
