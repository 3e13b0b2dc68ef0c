// The one mapping of SDL's keys and buttons to the game's keys, shared by the
// window and the scenario files.

#include <gtest/gtest.h>

#include "platform/input/InputEvent.hpp"
#include "platform/input/KeyMap.hpp"

namespace zibbly {
namespace {

// The names go through both lookups in turn, name to SDL code and code to game key, so a gap or
// mismatch in either one fails.
TEST(KeyMap, ScenarioNamesPressTheKeysOfTheSameNameAndEveryBackKeyIsEscape) {
  for (const char* name : {"escape", "left", "right", "a", "d", "space", "enter", "p"}) {
    const auto code = keymap::scancodeNamed(name);
    // Stops here on an empty result, because the next line dereferences it.
    ASSERT_TRUE(code) << name;
    const auto k = keymap::fromScancode(*code);
    ASSERT_TRUE(k) << name;
    EXPECT_EQ(keyName(*k), name);
  }
  // An unused key is absent from both directions of the map.
  EXPECT_EQ(keymap::scancodeNamed("q"), std::nullopt);
  EXPECT_EQ(keymap::fromScancode(SDL_SCANCODE_Q), std::nullopt);
  EXPECT_EQ(keymap::fromScancode(SDL_SCANCODE_F11), std::nullopt) << "the window's key";

  EXPECT_EQ(keymap::fromScancode(SDL_SCANCODE_AC_BACK), Key::Escape);
  EXPECT_EQ(keymap::fromScancode(SDL_SCANCODE_KP_ENTER), Key::Enter);
  EXPECT_EQ(keymap::fromPadButton(SDL_CONTROLLER_BUTTON_B), Key::Escape);
  EXPECT_EQ(keymap::padButtonNamed("b"), SDL_CONTROLLER_BUTTON_B);

  // Pad names have their own lookup: "a" is PadA here but a keyboard key above. "b" is left out of
  // this table because it gives Escape, as checked just before.
  const std::pair<const char*, Key> pad[] = {{"a", Key::PadA},         {"start", Key::PadStart},
                                             {"dpup", Key::PadUp},     {"dpdown", Key::PadDown},
                                             {"dpleft", Key::PadLeft}, {"dpright", Key::PadRight}};
  for (const auto& [name, k] : pad) {
    const auto b = keymap::padButtonNamed(name);
    ASSERT_TRUE(b) << name;
    EXPECT_EQ(keymap::fromPadButton(*b), k) << name;
  }
  // A button known to SDL and a made-up word get the same empty answer.
  EXPECT_EQ(keymap::padButtonNamed("x"), std::nullopt) << "a real button the game does not use";
  EXPECT_EQ(keymap::padButtonNamed("jump"), std::nullopt);
}

}  // namespace
}  // namespace zibbly
