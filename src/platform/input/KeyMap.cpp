#include "platform/input/KeyMap.hpp"

#include <array>
#include <string>
#include <utility>

namespace zibbly::keymap {

namespace {

// The keyboard keys a scenario can press, by the game's name for them.
constexpr std::array<std::pair<std::string_view, SDL_Scancode>, 8> kNamedKeys = {{
    {"escape", SDL_SCANCODE_ESCAPE},
    {"left", SDL_SCANCODE_LEFT},
    {"right", SDL_SCANCODE_RIGHT},
    {"a", SDL_SCANCODE_A},
    {"d", SDL_SCANCODE_D},
    {"space", SDL_SCANCODE_SPACE},
    {"enter", SDL_SCANCODE_RETURN},
    {"p", SDL_SCANCODE_P},
}};

}  // namespace

std::optional<Key> fromScancode(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return Key::Escape;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_A: return Key::A;
    case SDL_SCANCODE_D: return Key::D;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_P: return Key::P;
    default: return std::nullopt;
  }
}

std::optional<Key> fromPadButton(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return Key::PadA;
    case SDL_CONTROLLER_BUTTON_B: return Key::Escape;
    case SDL_CONTROLLER_BUTTON_START: return Key::PadStart;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::PadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::PadRight;
    default: return std::nullopt;
  }
}

std::optional<SDL_Scancode> scancodeNamed(std::string_view name) {
  for (const auto& [n, code] : kNamedKeys)
    if (n == name) return code;
  return std::nullopt;
}

std::optional<SDL_GameControllerButton> padButtonNamed(std::string_view name) {
  const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(std::string(name).c_str());
  if (b == SDL_CONTROLLER_BUTTON_INVALID || !fromPadButton(b)) return std::nullopt;
  return b;
}

std::string_view keyNames() { return "escape, left, right, a, d, space, enter, p"; }
std::string_view padButtonNames() { return "a, b, start, dpup, dpdown, dpleft, dpright"; }

}  // namespace zibbly::keymap
