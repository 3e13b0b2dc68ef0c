// The scenario language: what a bad file reports, when each command takes
// effect, and that clicks and holds go through the engine's real input path.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "InputTestSupport.hpp"
#include "platform/app/ScenarioScript.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/engine/Camera.hpp"

namespace zibbly {
namespace {

using input_test::PressProbe;

// The name given to parse is only a label for messages and no such file is opened. If nothing is
// thrown, the fixed text makes the mismatch readable.
std::string parseError(const std::string& text) {
  try {
    ScenarioScript::parse(text, "scenario.txt");
  } catch (const ScenarioError& e) {
    return e.what();
  }
  return "(no error)";
}

struct BadLine {
  const char* text;
  const char* message;
};

TEST(ScenarioScriptParse, BadLinesNameTheFileAndLine) {
  const BadLine cases[] = {
      {"jmup", "scenario.txt:1: unknown command 'jmup'"},
      {"# setup\n\nwait\n", "scenario.txt:3: 'wait' takes 1 argument (seconds), got 0"},
      {"wait 1 2", "scenario.txt:1: 'wait' takes 1 argument (seconds), got 2"},
      {"wait soon", "scenario.txt:1: 'wait': 'soon' is not a number"},
      {"wait nan", "scenario.txt:1: 'wait': 'nan' is not a number"},
      {"wait 1s", "scenario.txt:1: 'wait': '1s' is not a number"},
      {"wait -0.5", "scenario.txt:1: 'wait' must not be negative"},
      {"wait 1e300", "scenario.txt:1: 'wait' is too long"},
      {"frames 2.5", "scenario.txt:1: 'frames': '2.5' is not a whole number"},
      {"frames -3", "scenario.txt:1: 'frames' must not be negative"},
      {"tilt", "scenario.txt:1: 'tilt' takes 1 argument (g), got 0"},
      {"tilt inf", "scenario.txt:1: 'tilt': 'inf' is not a number"},
      {"hold 1", "scenario.txt:1: 'hold' takes 2 arguments (world x and y), got 1"},
      {"hold 1 y", "scenario.txt:1: 'hold': 'y' is not a number"},
      {"click", "scenario.txt:1: 'click' needs a name"},
      {"call   # nothing left", "scenario.txt:1: 'call' needs a name"},
      {"key jump", "scenario.txt:1: unknown key 'jump' (expected one of escape, left, right, a, d, space, enter, p)"},
      {"key Escape",
       "scenario.txt:1: unknown key 'Escape' (expected one of escape, left, right, a, d, space, enter, p)"},
      {"key pad_a", "scenario.txt:1: unknown key 'pad_a' (expected one of escape, left, right, a, d, space, enter, p)"},
      {"wait 1\nkey left sideways", "scenario.txt:2: 'key': 'sideways' is neither 'down' nor 'up'"},
      {"key", "scenario.txt:1: 'key' takes a key name, then 'down' or 'up' or nothing"},
      {"key left down now", "scenario.txt:1: 'key' takes a key name, then 'down' or 'up' or nothing"},
      {"pad x down",
       "scenario.txt:1: unknown gamepad button 'x' (expected one of a, b, start, dpup, dpdown, dpleft, dpright)"},
      {"pad up",
       "scenario.txt:1: unknown gamepad button 'up' (expected one of a, b, start, dpup, dpdown, dpleft, "
       "dpright)"},
      {"quit now", "scenario.txt:1: 'quit' takes no arguments"},
      {"release", "scenario.txt:1: 'release' without a 'hold' before it"},
      {"hold 0 0\nrelease\nrelease", "scenario.txt:3: 'release' without a 'hold' before it"},
      {"hold 0 0\nclick Play", "scenario.txt:2: 'click' while the pointer is held (add 'release' first)"},
      {"shot", "scenario.txt:1: 'shot' needs a file name"},
      {"shot ~/.bashrc", "scenario.txt:1: 'shot' needs a file ending in .png, got '~/.bashrc'"},
      {"wait 1\nwait\x01", "scenario.txt:2: control character in line"},
      // The first bad line is the one reported.
      {"call a\nbogus\nalso bogus", "scenario.txt:2: unknown command 'bogus'"},
  };
  for (const BadLine& c : cases) EXPECT_EQ(parseError(c.text), c.message) << "script: " << c.text;
}

TEST(ScenarioScriptParse, LoadReportsAnUnreadableFileAndReadsTheSample) {
  try {
    ScenarioScript::load("/nonexistent/scenario.txt");
    FAIL() << "no error";
  } catch (const ScenarioError& e) {
    EXPECT_EQ(std::string(e.what()), "/nonexistent/scenario.txt: cannot read the scenario file (not a regular file)");
  }
  // A directory exists and yet is no script, so a check for existence alone would not be enough.
  EXPECT_THROW(ScenarioScript::load("/tmp"), ScenarioError);
  // The sample in the end-to-end fixtures shows every command; it must stay valid.
  EXPECT_NO_THROW(ScenarioScript::load(std::string(ZIBBLY_TEST_DIR) + "/e2e/fixtures/smoke.txt"));
}

// A scene with a camera (half-height 8, 540x960 screen) and a pressable-looking object.
class ScenarioRun : public ::testing::Test {
 protected:
  ScenarioRun() {
    // The engine receives the probe through a unique_ptr; the fixture keeps only a plain pointer
    // to read the results from.
    probe_ = &engine_->addSystem(std::make_unique<PressProbe>());
    engine_->registerScene("T", [](Engine& e) {
      GameObject& cam = e.scene().createObject("Main Camera");
      cam.setPosition({0.0f, 3.0f, -10.0f});
      cam.addComponent<Camera>().orthographicSize = 8.0f;
      e.scene().createObject("Play Button").setPosition({1.0f, 5.0f, 0.0f});
    });
    // The scene is loaded before any script runs, so its objects can be found from the first step
    // on.
    engine_->loadSceneNow("T");
    // Each handler notes the frame it ran in. A second call would overwrite the first, so a
    // command that ran twice shows up as a later frame number.
    for (const char* name : {"a", "b", "c"}) engine_->bindHandler(name, [this, name] { calls_[name] = frame_; });
  }

  /// One loop iteration as the application runs it.
  void frame(ScenarioScript& s) {
    // Raised before the step, so a command reached in the first iteration is noted as frame 1.
    ++frame_;
    engine_->input().beginFrame();
    // The script feeds its input after beginFrame and before runFrame, so the engine sees a
    // command's effect in the very frame that reached it.
    s.step(*engine_);
    engine_->runFrame(1.0 / 60.0);
  }

  // Use it only while the scene has its camera: the result of find is dereferenced unchecked.
  GameObject& camera() { return *engine_->scene().find("Main Camera"); }

  std::unique_ptr<Engine> engine_ = input_test::makeEngine();
  PressProbe* probe_ = nullptr;
  int frame_ = 0;
  std::map<std::string, int> calls_;  // handler -> frame it ran in
};

TEST_F(ScenarioRun, CommandsTakeEffectInTheFrameTheyAreReached) {
  struct Case {
    const char* script;
    std::map<std::string, int> calls;
    int finishedAfter;  // the frame whose step leaves the script finished
  };
  // A wait becomes a number of frames at 60 a second: 'wait 0.5' is 30 frames, so the call after
  // it runs in frame 31. The count starts in the frame that reaches the command, which is why
  // 'frames 3' in frame 1 leads on to frame 4. When nothing follows, as in the last case, the
  // script is finished in the last frame waited, here frame 2 and not 3.
  const Case cases[] = {
      {"call a\nframes 3\ncall b", {{"a", 1}, {"b", 4}}, 4},
      {"call a\ncall b\nframes 0\ncall c", {{"a", 1}, {"b", 1}, {"c", 1}}, 1},
      {"wait 0.5\ncall a", {{"a", 31}}, 31},
      {"wait 0.01\ncall a", {{"a", 2}}, 2},   // 0.6 frames rounds to 1
      {"wait 0.008\ncall a", {{"a", 1}}, 1},  // 0.48 frames rounds to 0
      {"frames 1\ncall a\nwait 1\ncall b", {{"a", 2}, {"b", 62}}, 62},
      {"call a\nframes 2", {{"a", 1}}, 2},
  };
  for (const Case& c : cases) {
    // The cases share one fixture and its engine, so the notes and the frame count have to start
    // afresh for each script.
    calls_.clear();
    frame_ = 0;
    ScenarioScript s = ScenarioScript::parse(c.script, "t.txt");
    int finishedAt = 0;
    // Runs well past the longest script, which ends in frame 62, so a call that came late or was
    // repeated would still be noticed.
    while (frame_ < 100) {
      frame(s);
      // Keeps the first frame only; 0 stands for a script that never finished.
      if (!finishedAt && s.finished()) finishedAt = frame_;
    }
    EXPECT_EQ(calls_, c.calls) << c.script;
    EXPECT_EQ(finishedAt, c.finishedAfter) << c.script;
  }
}

TEST_F(ScenarioRun, ReadsCommentsBlankLinesWindowsLineEndsAndNamesWithSpaces) {
  ScenarioScript s = ScenarioScript::parse(
      "\xEF\xBB\xBF# a header comment\r\n\r\n\tcall a   # runs first\r\nclick   Play Button  \r\n", "t.txt");
  // One frame covers both commands, as neither waits. The click also shows that the name is
  // trimmed but keeps its inner space: with the trailing blanks or the carriage return left on,
  // 'Play Button' would not be found.
  frame(s);
  EXPECT_EQ(calls_.count("a"), 1u);
  ASSERT_EQ(probe_->presses.size(), 1u);
}

TEST_F(ScenarioRun, ClickPressesAtTheObjectInOneFrameAndReleasesInTheNext) {
  // 'frames 2' uses up frames 1 and 2, so the click lands in frame 3 and its release in frame 4.
  ScenarioScript s = ScenarioScript::parse("frames 2\nclick Play Button\nframes 2", "t.txt");
  for (int i = 0; i < 5; ++i) frame(s);
  // World (1, 5) seen by a camera at y 3, half-height 8, on 540x960: (330, 600).
  ASSERT_EQ(probe_->presses.size(), 1u);
  EXPECT_EQ(probe_->presses[0].frame, 3u);
  // The view is 16 world units high on 960 pixels, so 60 pixels to a unit. From the screen centre
  // (270, 480) that gives x = 270 + 60 * 1 and y = 480 + 60 * (5 - 3); screen y grows upwards.
  EXPECT_NEAR(probe_->presses[0].at.x, 330.0f, 1e-3f);
  EXPECT_NEAR(probe_->presses[0].at.y, 600.0f, 1e-3f);
  // One entry per frame, starting at frame 1: the pointer is held in the third alone.
  EXPECT_EQ(probe_->held, (std::vector<bool>{false, false, true, false, false}));
}

TEST_F(ScenarioRun, TwoClicksInOneFrameGiveTwoPresses) {
  // The second click does not wait for the first one's release. Its target carries only a camera,
  // so a click needs a named object, not one that reacts to presses.
  ScenarioScript s = ScenarioScript::parse("click Play Button\nclick Main Camera", "t.txt");
  frame(s);
  frame(s);
  ASSERT_EQ(probe_->presses.size(), 2u);
  EXPECT_EQ(probe_->presses[1].frame, 1u);
  // Both clicks share one held frame, and the release comes with the next.
  EXPECT_EQ(probe_->held, (std::vector<bool>{true, false}));
  EXPECT_TRUE(s.finished());
}

TEST_F(ScenarioRun, ClickOnAMissingNameFailsAtItsLine) {
  // Parsing accepts the name because only the running scene can tell whether the object exists.
  // The first frame just waits; the error comes in the second, when the click is reached.
  ScenarioScript s = ScenarioScript::parse("frames 1\nclick Nope", "t.txt");
  frame(s);
  try {
    frame(s);
    FAIL() << "no error";
  } catch (const ScenarioError& e) {
    EXPECT_EQ(std::string(e.what()), "t.txt:2: cannot find 'Nope' to click");
  }
}

TEST_F(ScenarioRun, HoldFollowsItsWorldPointThroughTheCamera) {
  // The hold starts in frame 1 and its release is reached in frame 3. The two calls to frame
  // before that keep the pointer down.
  ScenarioScript s = ScenarioScript::parse("hold 1 5\nframes 2\nrelease", "t.txt");
  frame(s);
  EXPECT_TRUE(engine_->input().pointerHeld());
  EXPECT_NEAR(engine_->input().pointerScreen().x, 330.0f, 1e-3f);
  EXPECT_NEAR(engine_->input().pointerScreen().y, 600.0f, 1e-3f);

  // The script has no new command for this frame, so the pointer moves only if the step works out
  // the held point's screen position again. With the camera at y 5 the point is at mid-height: 480
  // + 60 * (5 - 5) = 480.
  camera().setPosition({0.0f, 5.0f, -10.0f});  // the camera climbs to the held point's height
  frame(s);
  EXPECT_TRUE(engine_->input().pointerHeld());
  EXPECT_NEAR(engine_->input().pointerScreen().y, 480.0f, 1e-3f);

  frame(s);
  EXPECT_FALSE(engine_->input().pointerHeld());
  EXPECT_EQ(probe_->presses.size(), 1u);  // one press for the whole hold
}

TEST_F(ScenarioRun, HoldWithoutAMainCameraFailsAtItsLine) {
  engine_->scene().destroy(camera());
  // Lets the engine run one frame after the destroy before the camera is checked to be gone. It is
  // called directly, without a script step.
  engine_->runFrame(1.0 / 60.0);
  ASSERT_EQ(engine_->mainCamera(), nullptr);
  ScenarioScript s = ScenarioScript::parse("hold 0 0", "t.txt");
  // A hold needs the camera to turn its world point into a screen position, so without one the
  // step throws.
  EXPECT_THROW(frame(s), ScenarioError);
}

TEST_F(ScenarioRun, CallRunsTheBoundHandlerAndAnUnknownOneNamesItsLine) {
  ScenarioScript s = ScenarioScript::parse("call b\ncall nope", "t.txt");
  try {
    frame(s);
    FAIL() << "no error";
  } catch (const ScenarioError& e) {
    EXPECT_EQ(std::string(e.what()), "t.txt:2: no handler named 'nope'");
  }
  // Commands ahead of the failing line have already taken effect when the error is thrown; nothing
  // is rolled back.
  EXPECT_EQ(calls_.count("b"), 1u);
}

TEST_F(ScenarioRun, TiltKeyShotAndQuit) {
  std::vector<std::string> shots;
  // 'frames 1' splits the script: tilt and key belong to frame 1, shot and quit to frame 2. The
  // 'call a' after quit is there to show that it is never reached.
  ScenarioScript s = ScenarioScript::parse("tilt -0.5\nkey escape\nframes 1\nshot out/a.png\nquit\ncall a", "t.txt");
  s.setScreenshotWriter([&](const std::string& f) { shots.push_back(f); });
  frame(s);
  EXPECT_EQ(engine_->input().acceleration().x, -0.5f);
  // A key named without 'down' or 'up' is a tap: pressed and held in this frame, let go in the
  // next.
  EXPECT_TRUE(engine_->input().keyDown(Key::Escape));
  EXPECT_TRUE(engine_->input().keyHeld(Key::Escape));
  EXPECT_FALSE(engine_->quitRequested());

  frame(s);
  EXPECT_FALSE(engine_->input().keyHeld(Key::Escape));
  EXPECT_EQ(engine_->input().acceleration().x, -0.5f);  // the tilt is kept
  EXPECT_EQ(shots, std::vector<std::string>{"out/a.png"});
  EXPECT_TRUE(engine_->quitRequested());
  EXPECT_TRUE(s.quitReached());
  // Finished although 'call a' is still unread, because quit ends the script wherever it stands.
  EXPECT_TRUE(s.finished());
  frame(s);
  EXPECT_EQ(calls_.count("a"), 0u);  // nothing runs after quit
}

TEST_F(ScenarioRun, KeysAndButtonsHeldDownAndLetGo) {
  // Frame by frame: which keys are held, and whether the keys' tilt steers.
  ScenarioScript s = ScenarioScript::parse(
      "key right down\npad dpup down\nframes 3\nkey right up\npad b\npad dpup up\nframes 2\nkey p down\nkey p up",
      "t.txt");
  std::vector<std::string> seen;
  for (int i = 0; i < 7; ++i) {
    frame(s);
    const Input& in = engine_->input();
    std::string f;
    // 'H' is a held key, 'd' one that went down in this frame but is no longer held, '-' neither.
    // Held is tested first, so a key pressed and kept down reads 'H' from its first frame.
    for (Key k : {Key::Right, Key::PadUp, Key::Escape, Key::P}) f += in.keyHeld(k) ? "H" : in.keyDown(k) ? "d" : "-";
    f += in.acceleration().x > 0.0f ? " tilt" : "";
    seen.push_back(f);
  }
  // Right and dpup go down in frame 1 and up in frame 4. 'pad b' shows up in the Escape column,
  // for one frame as it is a tap. The tilt outlasts the Right key: it is still positive in frames
  // 4 and 5 and gone in frame 6. There p goes down and up in the same frame, which leaves 'd'.
  EXPECT_EQ(seen, (std::vector<std::string>{"HH-- tilt", "HH-- tilt", "HH-- tilt", "--H- tilt", "---- tilt", "---d",
                                            "----"}));
  EXPECT_TRUE(s.finished());
}

TEST_F(ScenarioRun, ShotWithoutAWriterFails) {
  // The line parses without a writer; the missing writer matters only when the step reaches the
  // shot.
  ScenarioScript s = ScenarioScript::parse("shot a.png", "t.txt");
  EXPECT_THROW(frame(s), ScenarioError);
}

}  // namespace
}  // namespace zibbly
