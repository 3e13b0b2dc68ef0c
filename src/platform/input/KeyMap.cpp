#include "platform/input/KeyMap.hpp"

#include <string>
#include <utility>

#include "platform/input/InputEvent.hpp"

namespace zibbly::keymap {

namespace {

// Every keyboard key the game reads. A scenario names a key by the game
// key's name and presses the first scancode listed for it.
constexpr std::pair<SDL_Scancode, Key> kScancodes[] = {
    {SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_AC_BACK, Key::Escape},
    {SDL_SCANCODE_LEFT, Key::Left},
    {SDL_SCANCODE_RIGHT, Key::Right},
    {SDL_SCANCODE_A, Key::A},
    {SDL_SCANCODE_D, Key::D},
    {SDL_SCANCODE_SPACE, Key::Space},
    {SDL_SCANCODE_RETURN, Key::Enter},
    {SDL_SCANCODE_KP_ENTER, Key::Enter},
    {SDL_SCANCODE_P, Key::P},
};

// Every gamepad button the game reads; a scenario names one by SDL's name.
constexpr std::pair<SDL_GameControllerButton, Key> kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, Key::PadA},
    {SDL_CONTROLLER_BUTTON_B, Key::Escape},
    {SDL_CONTROLLER_BUTTON_START, Key::PadStart},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::PadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::PadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::PadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::PadRight},
};

}  // namespace

std::optional<Key> fromScancode(SDL_Scancode code) {
  for (const auto& [c, k] : kScancodes)
    if (c == code) return k;
  return std::nullopt;
}

std::optional<Key> fromPadButton(SDL_GameControllerButton button) {
  for (const auto& [b, k] : kPadButtons)
    if (b == button) return k;
  return std::nullopt;
}

std::optional<SDL_Scancode> scancodeNamed(std::string_view name) {
  for (const auto& [code, k] : kScancodes)
    if (keyName(k) == name) return code;
  return std::nullopt;
}

std::optional<SDL_GameControllerButton> padButtonNamed(std::string_view name) {
  const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(std::string(name).c_str());
  if (b == SDL_CONTROLLER_BUTTON_INVALID || !fromPadButton(b)) return std::nullopt;
  return b;
}

std::string_view keyNames() {
  static const std::string names = [] {
    std::string out;
    for (const auto& [code, k] : kScancodes) {
      if (scancodeNamed(keyName(k)) != code) continue;  // another code of a key already named
      if (!out.empty()) out += ", ";
      out += keyName(k);
    }
    return out;
  }();
  return names;
}

std::string_view padButtonNames() {
  static const std::string names = [] {
    std::string out;
    for (const auto& [b, k] : kPadButtons) {
      if (!out.empty()) out += ", ";
      out += SDL_GameControllerGetStringForButton(b);
    }
    return out;
  }();
  return names;
}

}  // namespace zibbly::keymap
