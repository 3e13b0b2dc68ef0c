// P, Space and a gamepad's Start pause and resume a run through the pause
// and resume buttons' handlers, and only where those buttons are on screen;
// Enter and a gamepad's A press each panel's main choice; the back key on the
// game-over card goes home.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/InputEvent.hpp"
#include "run/GameManager.hpp"
#include "shared/HandlerNames.hpp"
#include "shared/PrefKeys.hpp"
#include "support/GameFixture.hpp"

namespace zibbly::test {
namespace {

struct Keys : GameFixture {
  Keys() {
    load();
    frames(30);
  }
  void tap(Key k) {
    engine.input().beginFrame();
    engine.input().keyPressed(k);
    engine.runFrame(1.0 / 60.0);
    engine.input().beginFrame();
    engine.input().keyReleased(k);
    engine.runFrame(1.0 / 60.0);
  }
  bool paused() { return obj("goback_panel").activeSelf(); }
  float timeScale() { return engine.clock().timeScale(); }
};

TEST(MenuKeys, PauseKeysPauseAndResumeARunAndDoNothingElsewhere) {
  Keys k;
  k.tap(Key::P);
  k.tap(Key::Space);
  EXPECT_FALSE(k.paused()) << "no pause button on the menu";
  EXPECT_EQ(k.timeScale(), 1.0f);

  k.engine.callHandler(handlers::kStartEasyRun);
  k.frames(5);
  struct Step {
    Key key;
    bool paused;
    float timeScale;
  };
  const Step steps[] = {{Key::P, true, 0.0f},      {Key::P, false, 1.4f},       {Key::Space, true, 0.0f},
                        {Key::Space, false, 1.4f}, {Key::PadStart, true, 0.0f}, {Key::PadStart, false, 1.4f},
                        {Key::PadA, false, 1.4f},  // A is the pause panel's main choice only while it shows
                        {Key::Space, true, 0.0f},  {Key::PadA, false, 1.4f}};
  for (const Step& s : steps) {
    k.tap(s.key);
    EXPECT_EQ(k.paused(), s.paused) << keyName(s.key);
    EXPECT_EQ(k.timeScale(), s.timeScale) << keyName(s.key);
  }

  k.comp<GameManager>("GameManager").endGame();
  k.frames(2);
  k.tap(Key::P);
  EXPECT_FALSE(k.paused()) << "the game-over card covers the pause button";
  EXPECT_EQ(k.timeScale(), 1.4f);
}

TEST(MenuKeys, EnterAndAGamepadsAPressEachPanelsMainChoice) {
  for (Key confirm : {Key::Enter, Key::PadA}) {
    SCOPED_TRACE(keyName(confirm));
    Keys k;
    GameManager& gm = k.comp<GameManager>("GameManager");
    k.tap(confirm);  // play: the skies
    EXPECT_TRUE(k.obj("Chose_Dificulty").activeSelf());
    EXPECT_TRUE(gm.isGamePaused);
    k.tap(confirm);  // the gentlest sky
    EXPECT_FALSE(gm.isGamePaused);
    EXPECT_EQ(k.engine.prefs().getInt(prefkeys::kDifficulty), 1);

    k.tap(Key::P);
    k.tap(confirm);  // resume
    EXPECT_FALSE(k.paused());
    EXPECT_EQ(k.timeScale(), 1.4f);

    gm.endGame();
    k.frames(80);    // the end's beat, then the card
    k.tap(confirm);  // retry: straight into a new run after the reload
    k.frames(3);
    EXPECT_FALSE(k.comp<GameManager>("GameManager").isGamePaused);
    EXPECT_FALSE(k.comp<GameManager>("GameManager").isGameOver);
  }
}

// The back key on the game-over card goes home, as its home button does; while
// the run ends, before the card shows, it does nothing more.
TEST(MenuKeys, EscapeOnTheGameOverCardGoesHome) {
  Keys k;
  k.engine.callHandler(handlers::kStartEasyRun);
  k.frames(5);
  k.tap(Key::Escape);  // ends the run
  EXPECT_TRUE(k.comp<GameManager>("GameManager").isGameOver);
  k.tap(Key::Escape);  // the end's beat: no card yet
  EXPECT_TRUE(k.comp<GameManager>("GameManager").isGameOver);
  EXPECT_FALSE(k.obj("StartPanel").activeInHierarchy());
  k.frames(80);
  ASSERT_TRUE(k.obj("GameOverPanel").activeInHierarchy());
  k.tap(Key::Escape);
  k.frames(3);
  EXPECT_TRUE(k.obj("StartPanel").activeInHierarchy()) << "home: the menu";
  EXPECT_TRUE(k.comp<GameManager>("GameManager").isGamePaused);
  EXPECT_FALSE(k.comp<GameManager>("GameManager").isGameOver);
  EXPECT_EQ(k.engine.prefs().getInt(prefkeys::kStartRunOnLoad), 0);
  EXPECT_EQ(k.timeScale(), 1.0f);
}

}  // namespace
}  // namespace zibbly::test
