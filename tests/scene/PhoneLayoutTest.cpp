// The real game scene laid out on phones, measured in CSS pixels (a phone's
// screen is sized in them; the layout scales with the screen, so a test
// screen of 360 x 640 pixels stands for the phone): thumb-sized buttons that
// keep apart, readable text, the interface at the screen's edges and clear
// of a notch and a home bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Widget.hpp"
#include "shared/HandlerNames.hpp"
#include "shared/PrefKeys.hpp"
#include "support/GameFixture.hpp"

namespace zibbly::test {
namespace {

std::string str(const SDL_FRect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + " x " +
         std::to_string(r.h) + ")";
}
bool overlap(const SDL_FRect& a, const SDL_FRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

struct Phone : GameFixture {
  Phone(int w, int h, SafeInsets insets = {}) {
    screen(w, h, insets);
    load();
    frames(2);
  }
  SDL_FRect rect(const std::string& name) { return obj(name).getComponent<Widget>()->screenRect(); }
  /// The buttons at and under `root` that a press could reach now, with their boxes.
  std::vector<std::pair<std::string, SDL_FRect>> liveButtons(const std::string& root) {
    std::vector<std::pair<std::string, SDL_FRect>> out;
    const GameObject& top = obj(root);
    for (Button* b : engine.scene().liveComponents<Button>()) {
      bool under = false;
      for (const GameObject* o = &b->gameObject(); o && !under; o = o->parent()) under = o == &top;
      if (under && b->graphic()) out.emplace_back(b->gameObject().name(), b->graphic()->screenRect());
    }
    return out;
  }
};

// Every button of every panel (the settings' tilt rows too) is at least 44
// CSS pixels each way, and every text at least 12, on a 360 x 640 phone:
// the narrowest the game lays out for, with the banner's strip kept.
TEST(PhoneLayout, EveryButtonIsThumbSizedAndEveryTextReadableOnTheNarrowestPhone) {
  Phone f(360, 640);
  ASSERT_TRUE(f.engine.callHandler(handlers::kOpenSettings));  // builds the tilt rows
  f.frames(1);
  int buttons = 0, texts = 0;
  for (GameObject* o : f.engine.scene().objects()) {
    if (const Button* b = o->getComponent<Button>(); b && b->graphic()) {
      ++buttons;
      const SDL_FRect r = b->graphic()->screenRect();
      EXPECT_GE(r.w, 44.0f) << o->name() << " " << str(r);
      EXPECT_GE(r.h, 44.0f) << o->name() << " " << str(r);
    }
    if (const Text* t = o->getComponent<Text>(); t && t->canvas()) {
      ++texts;
      EXPECT_GE(t->style().fontSize, 12.0f) << o->name() << " \"" << t->text << "\"";
    }
  }
  EXPECT_GE(buttons, 40) << "the panels' buttons were all looked at";
  EXPECT_GE(texts, 40);
}

// On the screens players see at once the buttons keep apart, so a thumb on
// one never lands on its neighbour: the settings (the switches have slid in,
// the rows of the slide-in standing closer than a thumb), the pause panel
// and the menu.
TEST(PhoneLayout, TheButtonsOfAScreenKeepApart) {
  struct Screen {
    const char* name;
    std::vector<const char*> open;  // handlers that bring it up
    const char* root;
  } screens[] = {
      {"menu", {}, "StartPanel"},
      {"settings", {handlers::kOpenSettings, handlers::kSlideSettingsIn}, "settingsPanel"},
      {"pause", {handlers::kStartEasyRun, handlers::kPause}, "goback_panel"},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    Phone f(360, 640);
    for (const char* h : s.open) {
      ASSERT_TRUE(f.engine.callHandler(h)) << h;
      f.frames(2);
    }
    f.frames(30);  // the slides end
    const auto shown = f.liveButtons(s.root);
    EXPECT_GE(shown.size(), 4u);
    for (std::size_t i = 0; i < shown.size(); ++i)
      for (std::size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(overlap(shown[i].second, shown[j].second))
            << shown[i].first << " " << str(shown[i].second) << " and " << shown[j].first << " "
            << str(shown[j].second);
  }
}

// On a phone taller than 9:16 the interface keeps to its edges: the top row
// just under the notch, the steering arrows and the menu's round buttons just
// over the banner's strip, which stands on the home bar; what is at the
// centre stays there.
TEST(PhoneLayout, TheInterfaceKeepsToTheEdgesClearOfTheNotchAndTheHomeBar) {
  struct Case {
    int w, h;
    SafeInsets insets;
  } cases[] = {{390, 844, {47, 34}}, {412, 915, {24, 0}}, {540, 960, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    Phone f(c.w, c.h, c.insets);
    const float H = f.engine.screenSize().y;
    const float stripTop = H - f.engine.reservedBottom();
    // The menu: its info button under the notch, its round buttons over the strip.
    const SDL_FRect info = f.rect("aboutus"), settings = f.rect("settings");
    EXPECT_GE(info.y, c.insets.top);
    EXPECT_LE(info.y, c.insets.top + 0.05f * H) << "at the top edge";
    EXPECT_LE(settings.y + settings.h, stripTop);
    EXPECT_GE(settings.y + settings.h, stripTop - 0.25f * H) << "toward the bottom edge";
    // A run in button mode: the top row and the arrows at the edges.
    f.engine.prefs().setInt(prefkeys::kControlMode, 0);
    ASSERT_TRUE(f.engine.callHandler(handlers::kStartEasyRun));
    f.frames(2);
    const SDL_FRect pause = f.rect("onpenal"), arrow = f.rect("left button");
    EXPECT_GE(pause.y, c.insets.top) << str(pause);
    EXPECT_LE(pause.y, c.insets.top + 0.05f * H) << str(pause);
    EXPECT_LE(arrow.y + arrow.h, stripTop) << str(arrow);
    EXPECT_GE(arrow.y + arrow.h, stripTop - 0.08f * H) << str(arrow);
    EXPECT_FLOAT_EQ(stripTop + f.engine.safeInsets().bottom + AdNetwork::layout(f.engine.screenSize()).banner.h, H)
        << "the strip is the banner's, on the home bar";
  }
}

}  // namespace
}  // namespace zibbly::test
