// The panel controller and the panel buttons in the real game scene: the
// start of the scene on the menu or straight into a run, the named actions,
// the buttons' own paths, and the beat before the game-over card.
#include <gtest/gtest.h>

#include <string>

#include "platform/ads/AdNetwork.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/ParticleEffect.hpp"
#include "player/Player.hpp"
#include "run/GameManager.hpp"
#include "run/InRunDisplay.hpp"
#include "run/PanelButton.hpp"
#include "run/PanelController.hpp"
#include "services/AdsController.hpp"
#include "shared/Difficulty.hpp"
#include "shared/HandlerNames.hpp"
#include "shared/PrefKeys.hpp"
#include "shared/SceneNames.hpp"
#include "support/GameFixture.hpp"

namespace zibbly::test {
namespace {

struct Panels : GameFixture {
  using GameFixture::GameFixture;
  PanelController& gui() { return comp<PanelController>("GUIControl"); }
  GameManager& gm() { return comp<GameManager>("GameManager"); }
  PrefStore& prefs() { return engine.prefs(); }
  bool shown(const std::string& name) { return obj(name).activeSelf(); }
  /// A panel button on its own object, named as the button it stands for.
  PanelButton& button(const std::string& name) {
    auto& b = engine.scene().createObject(name).addComponent<PanelButton>();
    b.panels = gui();
    b.display = comp<InRunDisplay>("GUIControl");
    return b;
  }
};

// "againnn" 1: the scene opens straight into a run at the stored difficulty,
// with its pace and scenery (snow falls by itself only on the hard sky);
// any other stored difficulty still starts the run and leaves the pace alone.
TEST(PanelController, ADirectRestartStartsTheStoredDifficultyAtItsPaceWithItsSky) {
  for (int gamePlay : {1, 2, 3, 0}) {
    SCOPED_TRACE(gamePlay);
    Panels f;
    f.engine.clock().setTimeScale(0.5f);
    f.prefs().setInt(prefkeys::kStartRunOnLoad, 1);
    f.prefs().setInt(prefkeys::kDifficulty, gamePlay);
    f.load();
    f.frames(2);
    const DifficultyRow* row = difficultyFromStored(gamePlay);
    EXPECT_FLOAT_EQ(f.engine.clock().timeScale(), row ? row->timeScale : 0.5f);
    for (const DifficultyRow& d : kDifficulties) {
      EXPECT_EQ(f.shown(d.backdrop), row == &d) << d.backdrop;
      EXPECT_EQ(f.shown(d.weather), row == &d) << d.weather;
    }
    EXPECT_EQ(f.comp<ParticleEffect>("snowfall").isPlaying(), gamePlay == 3);
    EXPECT_EQ(f.comp<ParticleEffect>("rains_cloudy").isPlaying(), false) << "the rain stays still";
    EXPECT_FALSE(f.gm().isGamePaused);
    EXPECT_TRUE(f.obj("Player").activeSelf());
    EXPECT_FALSE(f.shown(objnames::kStartPanel));
    for (const char* on : {"gc", "gCoins", "menu content", "menuss"}) EXPECT_TRUE(f.shown(on)) << on;
    EXPECT_EQ(f.gm().difficulty, row) << "the run keeps the difficulty it started at";
    EXPECT_EQ(f.prefs().getInt(prefkeys::kStartRunOnLoad), 0) << "the flag holds across one load only";
  }
}

TEST(PanelController, TheFirstLaunchOpensOnTheStartPanelAndStoresTheFlagAsZero) {
  Panels f;
  f.load();
  f.frames(1);
  EXPECT_TRUE(f.shown(objnames::kStartPanel));
  EXPECT_TRUE(f.gm().isGamePaused);
  EXPECT_TRUE(f.prefs().has(prefkeys::kStartRunOnLoad));
  EXPECT_EQ(f.prefs().getInt(prefkeys::kStartRunOnLoad), 0);
  // And quitting during a run leaves it at 0 for the next launch.
  f.prefs().setInt(prefkeys::kStartRunOnLoad, 1);
  f.engine.shutdown();
  EXPECT_EQ(f.prefs().getInt(prefkeys::kStartRunOnLoad), 0);
}

TEST(PanelController, ActionsByNameAndTheLineForAnyOtherName) {
  {
    Panels f;
    f.load();
    f.frames(1);
    f.gui().performAction(objnames::kReloadButton);
    EXPECT_EQ(f.prefs().getInt(prefkeys::kReloadActionUsed), 1);
    f.frames(2);
    EXPECT_TRUE(f.shown(objnames::kStartPanel)) << "the reloaded scene opens on the menu";
    EXPECT_TRUE(f.gm().isGamePaused);
  }
  {
    Panels f;
    f.prefs().setInt(prefkeys::kDifficulty, 3);
    f.load();
    f.frames(1);
    f.gui().performAction(objnames::kRetryButton);
    EXPECT_EQ(f.prefs().getInt(prefkeys::kStartRunOnLoad), 1);
    f.frames(2);
    EXPECT_FALSE(f.gm().isGamePaused) << "straight into a run";
    EXPECT_FLOAT_EQ(f.engine.clock().timeScale(), 1.56f);
  }
  {
    Panels f;
    f.load();
    f.frames(1);
    f.gui().performAction("Nothing");
    EXPECT_TRUE(f.logged("No Action defined for Nothing"));
    EXPECT_FALSE(f.engine.quitRequested());
    f.gui().performAction(objnames::kQuitButton);
    EXPECT_TRUE(f.engine.quitRequested());
  }
}

// Every press stores "interst"; the restart button goes straight into a new
// run at the stored difficulty's pace, hiding the display on its way.
TEST(PanelButton, TheRestartButtonGoesStraightIntoARunAtTheStoredPace) {
  for (int gamePlay : {1, 3}) {
    SCOPED_TRACE(gamePlay);
    Panels f;
    f.prefs().setInt(prefkeys::kDifficulty, gamePlay);
    f.load();
    f.frames(1);
    f.gui().performAction(objnames::kPlayButton);
    f.frames(1);
    f.gm().endGame();
    f.frames(90);
    ASSERT_TRUE(f.shown(objnames::kGameOverPanel));
    EXPECT_FALSE(f.prefs().has(prefkeys::kButtonPressed));
    f.comp<PanelButton>(objnames::kRetryButton).onPressed();
    EXPECT_EQ(f.prefs().getInt(prefkeys::kButtonPressed), 1);
    EXPECT_EQ(f.prefs().getInt(prefkeys::kStartRunOnLoad), 1);
    EXPECT_FALSE(f.shown("gc"));
    f.frames(2);
    EXPECT_FALSE(f.gm().isGameOver) << "a new run";
    EXPECT_FALSE(f.gm().isGamePaused);
    EXPECT_FLOAT_EQ(f.engine.clock().timeScale(), rowOf(static_cast<Difficulty>(gamePlay)).timeScale);
  }
}

TEST(PanelButton, PlayShowsTheDisplayAndBackersLogsTwiceAndQuits) {
  Panels f;
  f.load();
  f.frames(1);
  f.obj("gc").setActive(false);
  f.button(objnames::kPlayButton).onPressed();
  EXPECT_EQ(f.prefs().getInt(prefkeys::kButtonPressed), 1);
  EXPECT_FALSE(f.gm().isGamePaused);
  EXPECT_FALSE(f.shown(objnames::kStartPanel));
  EXPECT_TRUE(f.shown("gc"));
  EXPECT_TRUE(f.logged("clicked here"));
  EXPECT_FALSE(f.engine.quitRequested());
  f.button(objnames::kQuitAndLogButton).onPressed();
  EXPECT_TRUE(f.logged("No Action defined for backers"));
  EXPECT_TRUE(f.logged("Quited"));
  EXPECT_TRUE(f.engine.quitRequested());
}

// ----- The beat before the card -----

struct Beat : Panels {
  using Panels::Panels;
  Vec3 rest;
  void startRun() {
    load();
    frames(2);
    gui().performAction(objnames::kPlayButton);
    frames(30);
    rest = engine.mainCamera()->gameObject().position();
  }
  /// Frames until the card shows (at most `limit`).
  int framesUntilTheCard(int limit = 200) {
    int n = 0;
    while (!shown(objnames::kGameOverPanel) && n < limit) {
      frames(1);
      ++n;
    }
    return n;
  }
};

// The view shakes, the fall sound plays and a stand-in of the character
// (which is switched off) hops and tumbles out of the bottom of the view;
// 0.7 to 1.2 seconds later the card shows and the camera is back at its start.
TEST(RunEndBeat, TheEndOfARunIsSeenBeforeTheCardShows) {
  Beat f;
  f.startRun();
  GameObject& view = f.engine.mainCamera()->gameObject();
  const Vec3 start = view.position();
  view.setPosition(start + Vec3{0, 20, 0});  // climbed
  const Vec3 climbed = view.position();
  f.obj("Player").setPosition(climbed + Vec3{0, -9, 0});  // fallen below the view
  const int falls = f.audio().playCount("platform_fall");
  f.gm().endGame();
  EXPECT_FALSE(f.shown(objnames::kGameOverPanel)) << "not at once";
  EXPECT_FALSE(f.obj("Player").activeSelf());
  EXPECT_EQ(f.audio().playCount("platform_fall"), falls + 1);
  GameObject& standIn = f.obj("tumble");
  ASSERT_TRUE(standIn.activeSelf());
  const Camera& cam = *f.engine.mainCamera();
  const Vec2 half = standIn.getComponent<SpriteRenderer>()->boundsSize() * 0.5f;
  EXPECT_GE(standIn.position().y - half.y, climbed.y - cam.orthographicSize - 1e-4f) << "starts wholly in view";
  bool shook = false, flipped = false;
  int n = 0;
  while (!f.shown(objnames::kGameOverPanel) && n < 200) {
    f.frames(1);
    ++n;
    shook = shook || !(view.position() == climbed);
    flipped = flipped || standIn.localScale().y < 0;
  }
  EXPECT_TRUE(shook);
  EXPECT_TRUE(flipped);
  EXPECT_GE(n, 42);
  EXPECT_LE(n, 73);
  EXPECT_FALSE(standIn.activeSelf());
  EXPECT_EQ(view.position(), start) << "the card puts the camera back";
  f.gm().endGame();  // a second end changes nothing further
  f.frames(5);
  EXPECT_TRUE(f.shown(objnames::kGameOverPanel));
  EXPECT_EQ(f.audio().playCount("platform_fall"), falls + 1);
}

// Ended from the pause (time scale 0), the beat still plays, in real time,
// and the pause panel and button go with the run.
TEST(RunEndBeat, AnEndFromThePausePlaysItsBeatAndPutsThePauseAway) {
  Beat f;
  f.load();
  f.frames(2);
  ASSERT_TRUE(f.engine.callHandler(handlers::kStartEasyRun));  // as a player does: with the pause button
  f.frames(30);
  ASSERT_TRUE(f.shown("menuss"));
  ASSERT_TRUE(f.engine.callHandler(handlers::kPause));
  f.frames(1);
  ASSERT_TRUE(f.shown("goback_panel"));
  f.gm().endGame();
  EXPECT_FALSE(f.shown("goback_panel"));
  EXPECT_FALSE(f.shown("menuss"));
  EXPECT_LE(f.framesUntilTheCard(), 73);
  EXPECT_TRUE(f.shown(objnames::kGameOverPanel));
  EXPECT_FLOAT_EQ(f.engine.clock().timeScale(), 0.0f);
}

// After a catch the interstitial comes up as the run ends: the beat waits
// until the player has closed it, then plays, then the card.
TEST(RunEndBeat, AnAdOverTheGameHoldsTheBeatUntilItIsClosed) {
  Beat f;
  f.startRun();
  f.frames(10);  // the interstitial has loaded
  f.comp<AdsController>("Ads").showInterstitial();
  f.gm().endGame();
  AdNetwork& net = *f.engine.system<AdNetwork>();
  ASSERT_TRUE(net.showing());
  f.frames(120);
  EXPECT_FALSE(f.shown(objnames::kGameOverPanel));
  const auto close = f.engine.locate(AdNetwork::kCloseName);
  ASSERT_TRUE(close);
  f.engine.input().pointerDown(*close);
  f.frames(1);
  f.engine.input().pointerUp(*close);
  EXPECT_FALSE(net.showing());
  const int n = f.framesUntilTheCard();
  EXPECT_GE(n, 40);
  EXPECT_LE(n, 73);
}

}  // namespace
}  // namespace zibbly::test
