// What the interface draws: order, group opacity, press feedback, panels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Panel.hpp"
#include "platform/ui/Text.hpp"

namespace zibbly {
namespace {

using ui_test::addButton;
using ui_test::addImage;
using ui_test::UiScene;

// Builds small canvases, asks the UI system for its draw list and checks the order, colours and
// sizes of the commands. The list runs from back to front, so a later command covers an earlier
// one. Commands are matched to widgets by the name of their source object, with "?" for a command
// that has none. The press test also feeds pointer input through the engine's frames before it
// looks at the list.
std::vector<std::string> sources(const std::vector<UiDrawCommand>& list) {
  std::vector<std::string> out;
  for (const auto& c : list) out.push_back(c.source ? c.source->gameObject().name() : "?");
  return out;
}

// Returns the first match, or null if the object drew nothing. The pointer leads into the given
// list, so it is valid only as long as that list is.
const UiDrawCommand* commandOf(const std::vector<UiDrawCommand>& list, const std::string& name) {
  for (const auto& c : list)
    if (c.source && c.source->gameObject().name() == name) return &c;
  return nullptr;
}

TEST(UiDraw, HierarchyOrderWithCanvasesBySortingOrder) {
  UiScene s([](Engine& e, GameObject& canvas) {
    // Puts this canvas above "Under", which is created later yet has to be drawn first.
    canvas.getComponent<Canvas>()->sortingOrder = 1;
    Image& a = addImage(e, canvas, "A", 0.0f, 0.0f, 10.0f, 10.0f);
    addImage(e, a.gameObject(), "A.child", 0.0f, 0.0f, 10.0f, 10.0f);
    addImage(e, canvas, "B", 0.0f, 0.0f, 10.0f, 10.0f);
    addImage(e, canvas, "Off", 0.0f, 0.0f, 10.0f, 10.0f).gameObject().setActive(false);
    GameObject& under = e.scene().createObject("Under");
    under.addComponent<Canvas>();
    addImage(e, under, "U", 0.0f, 0.0f, 10.0f, 10.0f);
  });
  // A child follows its parent and comes before the parent's next sibling; the inactive "Off"
  // gives no command.
  EXPECT_EQ(sources(s.ui->drawList(s.engine)), (std::vector<std::string>{"U", "A", "A.child", "B"}));
}

struct GroupCase {
  const char* what;
  float outer, inner;
  bool innerEnabled;
  float expected;
};

// Each alpha is limited before the product is taken. Otherwise -0.5 times -0.5 would show the
// widget at 0.25, and 1.7 times 0.5 would give 0.85 instead of 0.5.
TEST(UiDraw, CanvasGroupAlphasMultiplyEachLimitedToZeroOne) {
  const GroupCase cases[] = {
      {"halves", 0.5f, 0.5f, true, 0.25f},
      {"one fade below zero hides", 0.8f, -0.3f, true, 0.0f},
      {"two fades below zero stay hidden", -0.5f, -0.5f, true, 0.0f},
      {"above one counts as one", 1.7f, 0.5f, true, 0.5f},
      {"a disabled group does not count", 0.5f, 0.1f, false, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UiScene s([&](Engine& e, GameObject& canvas) {
      GameObject& outer = e.scene().createObject("Outer", &canvas);
      outer.addComponent<CanvasGroup>().alpha = c.outer;
      GameObject& inner = e.scene().createObject("Inner", &outer);
      CanvasGroup& g = inner.addComponent<CanvasGroup>();
      g.alpha = c.inner;
      g.setEnabled(c.innerEnabled);
      // The image's own alpha multiplies with the groups': in the "halves" case 0.8 · 0.25 = 0.2.
      addImage(e, inner, "Pic", 0.0f, 0.0f, 10.0f, 10.0f).color.a = 0.8f;
      Text& t = e.scene().createObject("Words", &inner).addComponent<Text>();
      t.text = "7";
    });
    EXPECT_FLOAT_EQ(s.obj("Pic").getComponent<Widget>()->groupAlpha(), c.expected);
    // Kept in a variable because pic and words point into it.
    const auto list = s.ui->drawList(s.engine);
    const UiDrawCommand* pic = commandOf(list, "Pic");
    const UiDrawCommand* words = commandOf(list, "Words");
    if (c.expected <= 0.0f) {
      EXPECT_EQ(pic, nullptr);  // nothing drawn at all
      EXPECT_EQ(words, nullptr);
    } else {
      ASSERT_NE(pic, nullptr);
      EXPECT_FLOAT_EQ(pic->color.a, 0.8f * c.expected);
      ASSERT_NE(words, nullptr);
      EXPECT_FLOAT_EQ(words->style.color.a, c.expected);
    }
  }
}

TEST(UiDraw, ButtonDarkensWhileHeldAndShowsWhenNotClickable) {
  UiScene s([](Engine& e, GameObject& canvas) { addButton(e, canvas, "B", 0.0f, 0.0f, 200.0f, 200.0f); });
  s.engine.bindHandler("B", [] {});
  Button& b = *s.obj("B").getComponent<Button>();
  // The list is a temporary that lasts until the end of this expression; the lambda returns the
  // colour by value, so nothing points into it afterwards.
  auto colour = [&] { return commandOf(s.ui->drawList(s.engine), "B")->color; };

  // The middle of the 540 x 960 view, where the button is centred.
  s.engine.input().pointerDown({270.0f, 480.0f});
  s.engine.runFrame(1.0 / 60.0);
  EXPECT_TRUE(b.isHeld());
  EXPECT_EQ(colour(), b.pressedTint);
  // Starts a new input frame without lifting the pointer, so the button must stay held with no
  // fresh press.
  s.engine.input().beginFrame();
  s.engine.runFrame(1.0 / 60.0);
  EXPECT_TRUE(b.isHeld());  // still held down

  s.engine.input().pointerUp({270.0f, 480.0f});
  s.engine.runFrame(1.0 / 60.0);
  EXPECT_FALSE(b.isHeld());
  EXPECT_EQ(colour(), Color{});

  // No frame runs after this: the tint follows the flag when the list is built.
  b.interactable = false;
  EXPECT_EQ(colour(), b.disabledTint);
}

TEST(UiDraw, PanelShadowGoesUnderThePanelAndADimmerCoversTheView) {
  UiScene s([](Engine& e, GameObject& canvas) {
    e.scene().createObject("Dim", &canvas).addComponent<Panel>().makeDimmer(0.5f);
    GameObject& card = e.scene().createObject("Card", &canvas);
    card.addComponent<Panel>().size = {600.0f, 400.0f};
  });
  const auto list = s.ui->drawList(s.engine);
  // At least the dimmer, one shadow layer and the card; the checks on the front and the back rely
  // on this.
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(list.front().source->gameObject().name(), "Dim");
  EXPECT_FLOAT_EQ(list.front().rect.w, 540.0f);
  EXPECT_FLOAT_EQ(list.front().rect.h, 960.0f);
  EXPECT_FLOAT_EQ(list.front().color.a, 0.5f);
  // The card: shadow layers first, each wider than the card and fainter than
  // the shadow colour, then the card itself on top.
  const UiDrawCommand& body = list.back();
  EXPECT_EQ(body.source->gameObject().name(), "Card");
  EXPECT_EQ(body.kind, UiDrawCommand::Kind::RoundedRect);
  // 600 canvas units at the scale of 0.5 are 300 pixels.
  EXPECT_FLOAT_EQ(body.rect.w, 300.0f);
  // Skips the dimmer at the front and the card at the back, which leaves just the shadow layers.
  for (std::size_t i = 1; i + 1 < list.size(); ++i) {
    EXPECT_GT(list[i].rect.w, body.rect.w);
    EXPECT_LT(list[i].color.a, 0.3f);
  }
}

}  // namespace
}  // namespace zibbly
