// Pointer presses on the interface: which button clicks, what blocks, and
// what passes on to the world objects behind.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTestScene.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Text.hpp"

namespace zibbly {
namespace {

using ui_test::addButton;
using ui_test::addImage;
using ui_test::screenOf;
using ui_test::UiScene;

// Two overlapping buttons, "Back" and the later sibling "Front" (on top,
// overlapping Back for canvas x in -100..200), and a cover image over a
// smaller button "Under".
void buildDesk(Engine& e, GameObject& canvas) {
  // Spans canvas x from -200 to 200, and Front from -100 to 300, so x = -150 hits Back alone and x
  // = 50 hits both. Creation order matters here: the later sibling lies on top.
  addButton(e, canvas, "Back", 0.0f, 0.0f, 400.0f, 400.0f);
  addButton(e, canvas, "Front", 100.0f, 0.0f, 400.0f, 400.0f);
  addButton(e, canvas, "Under", 0.0f, 600.0f, 100.0f, 100.0f);
  // Covers x -200..200 and y 500..700, which takes in the whole of Under at -50..50 and 550..650.
  addImage(e, canvas, "Cover", 0.0f, 600.0f, 400.0f, 200.0f);
}

struct PressCase {
  const char* what;
  std::function<void(UiScene&)> setup;
  // In canvas units from the centre with y up; the test converts it to a screen point before
  // pressing.
  Vec2 canvasPoint;
  const char* clicked;  // "" for none
  // Whether the interface kept the press. This can be true with no click at all, when a panel or a
  // button that cannot be clicked catches it.
  bool claimed;
};

TEST(UiPress, TopmostTargetDecidesAndBlocks) {
  const Vec2 overlap{50.0f, 0.0f};
  const std::vector<PressCase> cases = {
      {"front button on top", [](UiScene&) {}, overlap, "Front", true},
      {"back button alone", [](UiScene&) {}, {-150.0f, 0.0f}, "Back", true},
      {"non-interactable front blocks", [](UiScene& s) { s.obj("Front").getComponent<Button>()->interactable = false; },
       overlap, "", true},
      {"inactive front is ignored", [](UiScene& s) { s.obj("Front").setActive(false); }, overlap, "Back", true},
      {"disabled Button component: its image still blocks",
       [](UiScene& s) { s.obj("Front").getComponent<Button>()->setEnabled(false); }, overlap, "", true},
      {"outside every widget goes to the world", [](UiScene&) {}, {0.0f, -700.0f}, "", false},
      {"panel image blocks the button under it", [](UiScene&) {}, {0.0f, 600.0f}, "", true},
      {"non-raycast panel lets it through",
       [](UiScene& s) { s.obj("Cover").getComponent<Widget>()->raycastTarget = false; },
       {0.0f, 600.0f},
       "Under",
       true},
      {"group not interactable: caught, no click",
       [](UiScene& s) { s.obj("Front").addComponent<CanvasGroup>().interactable = false; }, overlap, "", true},
      {"group not blocking: press falls through",
       [](UiScene& s) { s.obj("Front").addComponent<CanvasGroup>().blocksRaycasts = false; }, overlap, "Back", true},
      {"raycast child of a button clicks the button",
       [](UiScene& s) {
         // The label's centre is at canvas (100, 150) and its box reaches y = 450. The press at y
         // = 350 is above Front, which ends at 200, so only the label can catch it, and the click
         // has to travel up to the parent button.
         GameObject& label = s.engine.scene().createObject("Label", &s.obj("Front"));
         label.setLocalPosition({0.0f, 150.0f, 0.0f});
         Text& t = label.addComponent<Text>();
         t.size = {300.0f, 600.0f};  // reaches beyond the button's own box
         t.raycastTarget = true;
       },
       {100.0f, 350.0f},
       "Front",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh scene for each case, because the setups switch off or alter widgets for good.
    UiScene s(buildDesk);
    std::vector<std::string> ran;
    for (const char* name : {"Back", "Front", "Under"})
      s.engine.bindHandler(name, [&ran, name] { ran.push_back(name); });
    c.setup(s);
    // Asks the interface directly, without the engine loop, so its answer can be read as a return
    // value.
    const bool claimed = s.ui->claimPress(s.engine, screenOf(c.canvasPoint.x, c.canvasPoint.y));
    EXPECT_EQ(claimed, c.claimed);
    if (*c.clicked)
      EXPECT_EQ(ran, std::vector<std::string>{c.clicked});
    else
      EXPECT_TRUE(ran.empty());
  }
}

TEST(UiPress, HigherSortingOrderCanvasIsOnTopWhateverTheCreationOrder) {
  UiScene s([](Engine& e, GameObject& canvas) {
    // This canvas exists before LowCanvas. If creation order decided, Low would be on top; the
    // order of 5 against 0 must win.
    canvas.getComponent<Canvas>()->sortingOrder = 5;
    addButton(e, canvas, "High", 0.0f, 0.0f, 200.0f, 200.0f);
    GameObject& low = e.scene().createObject("LowCanvas");
    low.addComponent<Canvas>().sortingOrder = 0;
    addButton(e, low, "Low", 0.0f, 0.0f, 200.0f, 200.0f);
  });
  std::string ran;
  s.engine.bindHandler("High", [&] { ran += "High"; });
  s.engine.bindHandler("Low", [&] { ran += "Low"; });
  EXPECT_TRUE(s.ui->claimPress(s.engine, screenOf(0.0f, 0.0f)));
  EXPECT_EQ(ran, "High");
}

TEST(UiPress, ClickRunsNamedHandlersThenCodeListenersAndReportsUnboundNames) {
  UiScene s([](Engine& e, GameObject& canvas) { addButton(e, canvas, "B", 0.0f, 0.0f, 200.0f, 200.0f); });
  Button& b = *s.obj("B").getComponent<Button>();
  // The second name has no handler. It must be logged and must not keep the code listener after it
  // from running.
  b.onClick = {"first", "missing"};
  std::string order;
  s.engine.bindHandler("first", [&] { order += "first;"; });
  b.addListener([&] { order += "code;"; });
  ASSERT_TRUE(s.ui->claimPress(s.engine, screenOf(0.0f, 0.0f)));
  EXPECT_EQ(order, "first;code;");
  EXPECT_NE(s.logText().find("no handler named 'missing'"), std::string::npos);
}

// ----- Through the engine loop: presses the interface does not take reach the world -----

struct PressCounter : Behaviour<PressCounter> {
  ZIBBLY_COMPONENT(PressCounter)
  int presses = 0;
  // Runs when a press gets past the interface and the world pick returns this object.
  void onPressed() override { ++presses; }
};

// Stands in for physics: every point hits the object named "World".
struct PickWorld : EngineSystem {
  const char* systemName() const override { return "pick-world"; }
  // Ignores the point, so a count that stays the same means the interface took the press, not that
  // the press missed the object.
  GameObject* pick(Engine& e, Vec2) override { return e.scene().find("World"); }
};

void buildWithWorld(Engine& e, GameObject& canvas) {
  buildDesk(e, canvas);
  e.scene().createObject("MainCamera").addComponent<Camera>();
  e.scene().createObject("World").addComponent<PressCounter>();
}

// Sends one press through a whole engine frame and returns the world object's running total, not
// the count for this press. The pointer is released after the frame so that the next call makes a
// new press and not a continued hold.
int pressAndCount(UiScene& s, Vec2 canvasPoint) {
  s.engine.input().beginFrame();
  s.engine.input().pointerDown(screenOf(canvasPoint.x, canvasPoint.y));
  s.engine.runFrame(1.0 / 60.0);
  s.engine.input().pointerUp(screenOf(canvasPoint.x, canvasPoint.y));
  return s.obj("World").getComponent<PressCounter>()->presses;
}

TEST(UiPress, PanelsKeepPressesFromTheWorldAndEmptySpotsPassThem) {
  UiScene s(buildWithWorld);
  s.engine.addSystem(std::make_unique<PickWorld>());
  int front = 0;
  s.engine.bindHandler("Front", [&] { ++front; });
  EXPECT_EQ(pressAndCount(s, {0.0f, 600.0f}), 0);  // the cover panel
  EXPECT_EQ(pressAndCount(s, {50.0f, 0.0f}), 0);   // a button
  EXPECT_EQ(front, 1);
  // The first press to reach the world, so the running total goes from 0 to 1.
  EXPECT_EQ(pressAndCount(s, {0.0f, -700.0f}), 1);  // nothing of the interface there
}

TEST(UiPress, WithoutAnEventSystemPressesGoToTheWorldAndThatIsLoggedOnce) {
  UiScene s(buildWithWorld, /*withEventSystem=*/false);
  s.engine.addSystem(std::make_unique<PickWorld>());
  int front = 0;
  s.engine.bindHandler("Front", [&] { ++front; });
  // The point lies on Front, yet with no EventSystem the interface takes nothing: the world gets
  // the press and the handler stays silent.
  EXPECT_EQ(pressAndCount(s, {50.0f, 0.0f}), 1);
  EXPECT_EQ(pressAndCount(s, {50.0f, 0.0f}), 2);
  EXPECT_EQ(front, 0);
  const std::string log = s.logText();
  const auto first = log.find("no EventSystem");
  ASSERT_NE(first, std::string::npos);
  // Searches on from just behind the first hit. Two presses were made by now, so a message per
  // press would show up here.
  EXPECT_EQ(log.find("no EventSystem", first + 1), std::string::npos);

  // Adding one (as the game's checker does) makes the interface answer.
  s.engine.scene().createObject("EventSystem").addComponent<EventSystem>();
  // The total stays at 2 because Front now takes the press, and its handler runs for the first
  // time.
  EXPECT_EQ(pressAndCount(s, {50.0f, 0.0f}), 2);
  EXPECT_EQ(front, 1);
}

}  // namespace
}  // namespace zibbly
