// Keys and a gamepad on the interface: shortcut presses reach only what a
// pointer could, held keys hold the pointer like a finger, and the focus
// moves between the buttons a press could reach.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.hpp"
#include "platform/input/InputEvent.hpp"
#include "platform/ui/KeyShortcut.hpp"

namespace zibbly {
namespace {

using namespace ui_test;

KeyShortcut& shortcut(GameObject& o, std::vector<Key> keys, KeyShortcut::Action action = KeyShortcut::Action::Press) {
  auto& s = o.addComponent<KeyShortcut>();
  s.keys = std::move(keys);
  s.action = action;
  return s;
}

// A small menu: a pause button at the top, the main choice in the middle, a
// row of three below, two steering arrows at the bottom (cues that catch no
// press), and a dialog, hidden, that covers all of it with a button of its own.
void buildMenu(Engine& e, GameObject& canvas) {
  shortcut(addButton(e, canvas, "Pause", -400, 800, 120, 120).gameObject(), {Key::P, Key::PadStart});
  shortcut(addButton(e, canvas, "Play", 0, 0, 300, 300).gameObject(), {Key::PadA});
  addButton(e, canvas, "Left1", -300, -500, 150, 150);
  addButton(e, canvas, "Mid", 0, -500, 150, 150);
  addButton(e, canvas, "Right1", 300, -500, 150, 150);
  for (auto [name, x, keys] : {std::tuple{"LeftArrow", -390.0f, std::vector<Key>{Key::Left, Key::A}},
                               std::tuple{"RightArrow", 390.0f, std::vector<Key>{Key::Right, Key::D}}}) {
    Image& arrow = addImage(e, canvas, name, x, -780, 200, 200);
    arrow.raycastTarget = false;
    shortcut(arrow.gameObject(), keys, KeyShortcut::Action::Hold);
  }
  GameObject& dialog = addImage(e, canvas, "Dialog", 0, 0, 1080, 1920).gameObject();
  shortcut(addButton(e, dialog, "Close", 300, 600, 120, 120).gameObject(), {Key::P});
  dialog.setActive(false);
}

// Counts presses that reach the engine (after the interface had its turn).
struct PressCounter : EngineSystem {
  const char* systemName() const override { return "PressCounter"; }
  bool claimPress(Engine&, Vec2 at) override {
    presses.push_back(at);
    return false;
  }
  std::vector<Vec2> presses;
};

class UiKeys : public ::testing::Test {
 protected:
  UiKeys() {
    counter_ = &s_.engine.addSystem(std::make_unique<PressCounter>());
    for (const char* name : {"Pause", "Play", "Left1", "Mid", "Right1", "Close"})
      s_.engine.bindHandler(name, [this, name] { clicked_.push_back(name); });
  }
  Input& in() { return s_.engine.input(); }
  /// One frame with these keys going down and these let go first.
  void frame(std::vector<Key> down = {}, std::vector<Key> up = {}) {
    in().beginFrame();
    for (Key k : up) in().keyReleased(k);
    for (Key k : down) in().keyPressed(k);
    s_.engine.runFrame(1.0 / 60.0);
  }
  std::string focus() {
    Button* b = s_.ui->focused();
    return b ? b->gameObject().name() : "";
  }

  UiScene s_{buildMenu};
  PressCounter* counter_ = nullptr;
  std::vector<std::string> clicked_;
};

TEST_F(UiKeys, AShortcutClicksOnlyAButtonAPressCouldReach) {
  frame({Key::P});
  frame();
  frame({}, {Key::P});
  EXPECT_EQ(clicked_, std::vector<std::string>{"Pause"}) << "once per press, not while held";

  struct Case {
    const char* what;
    std::function<void(UiScene&)> setup;
    std::vector<std::string> clicked;
  };
  const Case cases[] = {
      {"hidden", [](UiScene& s) { s.obj("Pause").setActive(false); }, {}},
      {"not clickable", [](UiScene& s) { s.obj("Pause").getComponent<Button>()->interactable = false; }, {}},
      {"covered by a dialog: the dialog's own answers", [](UiScene& s) { s.obj("Dialog").setActive(true); }, {"Close"}},
      {"two shown buttons answer: only the one on top", [](UiScene& s) { shortcut(s.obj("Mid"), {Key::P}); }, {"Mid"}},
      {"no EventSystem: no presses at all",
       [](UiScene& s) { s.engine.scene().destroy(*s.engine.scene().find("EventSystem")); },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiScene s(buildMenu);
    std::vector<std::string> ran;
    for (const char* name : {"Pause", "Mid", "Close"})
      s.engine.bindHandler(name, [&ran, name] { ran.push_back(name); });
    c.setup(s);
    s.engine.runFrame(1.0 / 60.0);
    s.engine.input().keyPressed(Key::P);
    s.engine.runFrame(1.0 / 60.0);
    EXPECT_EQ(ran, c.clicked);
  }
}

TEST_F(UiKeys, AHeldKeyHoldsThePointerOnItsWidgetAsAFingerWould) {
  const Vec2 right = screenOf(390, -780), left = screenOf(-390, -780);
  frame({Key::D});
  EXPECT_TRUE(in().pointerHeld());
  EXPECT_EQ(in().pointerScreen(), right);
  ASSERT_EQ(counter_->presses.size(), 1u) << "it presses there, through the engine's press path";
  EXPECT_EQ(counter_->presses[0], right);

  in().setPointer({10, 10});  // a hovering mouse does not drag it away
  frame({Key::Left});         // the key pressed last wins
  EXPECT_EQ(in().pointerScreen(), left);
  frame({}, {Key::Left});  // back to the one still held
  EXPECT_EQ(in().pointerScreen(), right);
  EXPECT_EQ(counter_->presses.size(), 1u) << "one press for the whole hold";
  frame({}, {Key::D});
  EXPECT_FALSE(in().pointerHeld());

  // Hidden arrows (tilt steering) hold nothing; hiding them lets go.
  s_.obj("LeftArrow").setActive(false);
  frame({Key::Left});
  EXPECT_FALSE(in().pointerHeld());
  frame({Key::Right});
  EXPECT_TRUE(in().pointerHeld());
  s_.obj("RightArrow").setActive(false);
  frame();
  EXPECT_FALSE(in().pointerHeld());
}

TEST_F(UiKeys, AFingerKeepsThePointerFromAKeyAndGivesItBack) {
  const Vec2 finger{100, 700};
  in().beginFrame();
  in().pointerDown(finger);
  s_.engine.runFrame(1.0 / 60.0);
  frame({Key::Right});
  EXPECT_EQ(in().pointerScreen(), finger) << "a finger that holds the pointer keeps it";

  in().beginFrame();
  in().pointerUp(finger);
  s_.engine.runFrame(1.0 / 60.0);
  EXPECT_TRUE(in().pointerHeld()) << "the key still held takes the pointer once it is free";
  EXPECT_EQ(in().pointerScreen(), screenOf(390, -780));

  in().beginFrame();
  in().pointerDown(finger);  // a finger presses while the key holds: the finger has it now
  s_.engine.runFrame(1.0 / 60.0);
  frame();
  EXPECT_EQ(in().pointerScreen(), finger);
  frame({}, {Key::Right});
  EXPECT_TRUE(in().pointerHeld()) << "letting go of the key does not lift the finger";
}

TEST_F(UiKeys, TheFocusMovesBetweenReachableButtonsAndConfirmClicksIt) {
  auto rings = [this] {
    int n = 0;
    for (const UiDrawCommand& c : s_.ui->drawList(s_.engine))
      if (c.kind == UiDrawCommand::Kind::RoundedRect) ++n;
    return n;
  };
  frame({Key::PadA});
  EXPECT_EQ(clicked_, std::vector<std::string>{"Play"}) << "without a focus, the main choice";
  EXPECT_EQ(focus(), "");
  EXPECT_EQ(rings(), 0) << "no focus shows to a player who has not moved it";

  frame({Key::PadDown}, {Key::PadA});
  EXPECT_EQ(focus(), "Play") << "the first move shows the focus on the main choice";
  EXPECT_EQ(rings(), 2);
  struct Step {
    Key key;
    const char* focus;
  };
  const Step steps[] = {
      {Key::PadDown, "Mid"},     {Key::PadLeft, "Left1"},   {Key::PadRight, "Mid"},
      {Key::PadRight, "Right1"}, {Key::PadRight, "Right1"},  // nothing further right: the arrows are cues, not buttons
      {Key::PadUp, "Play"},      {Key::PadUp, "Pause"},     {Key::PadUp, "Pause"},
      {Key::PadDown, "Left1"},                               // nearer than Play, if less straight ahead
      {Key::PadUp, "Play"},      {Key::PadRight, "Right1"},  // the nearest on that side, however far aside
  };
  for (const Step& st : steps) {
    frame({st.key}, {Key::PadDown, Key::PadUp, Key::PadLeft, Key::PadRight});
    EXPECT_EQ(focus(), st.focus) << "key " << keyName(st.key);
  }
  clicked_.clear();
  frame({Key::PadA});
  EXPECT_EQ(clicked_, std::vector<std::string>{"Right1"});

  // A pointer press hides the focus; the confirm key is the main choice's again.
  in().beginFrame();
  in().keyReleased(Key::PadA);
  in().pointerDown({5, 5});
  s_.engine.runFrame(1.0 / 60.0);
  EXPECT_EQ(focus(), "");
  frame({Key::PadA});
  EXPECT_EQ(clicked_, (std::vector<std::string>{"Right1", "Play"}));

  // A focused button that a dialog covers loses the focus; the next move finds the dialog's.
  frame({Key::PadDown}, {Key::PadA});
  ASSERT_EQ(focus(), "Play");
  s_.obj("Dialog").setActive(true);
  frame({}, {Key::PadDown});
  EXPECT_EQ(focus(), "");
  frame({Key::PadDown});
  EXPECT_EQ(focus(), "Close");
}

}  // namespace
}  // namespace zibbly
