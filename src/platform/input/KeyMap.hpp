#pragma once
#include <optional>
#include <string_view>

#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>

#include "platform/input/Input.hpp"

namespace zibbly {

/// The one mapping from SDL's keys and gamepad buttons to the game's keys.
/// The window's backend, the scenario files and any other backend that sees
/// SDL codes go through it, so a key means the same wherever it comes from.
///
/// - Keys are read by scancode (the key's position), so A and D sit under the
///   left hand on any layout. Escape and the Android back key are the back
///   key; Return and the keypad's Enter are Enter.
/// - Gamepad: A (south) confirms, B (east) is the back key, Start pauses, the
///   d-pad navigates. The left stick is not a key: it tilts.
namespace keymap {

/// The game key of a keyboard scancode, if the game uses it.
std::optional<Key> fromScancode(SDL_Scancode code);
/// The game key of a gamepad button, if the game uses it.
std::optional<Key> fromPadButton(SDL_GameControllerButton button);

/// The scancode of a key name in scenario files: the game key names that
/// stand for a keyboard key ("left", "space", "escape", "enter", ...).
std::optional<SDL_Scancode> scancodeNamed(std::string_view name);
/// The gamepad button of a name in scenario files: SDL's own button names
/// ("a", "b", "start", "dpup", "dpdown", "dpleft", "dpright").
std::optional<SDL_GameControllerButton> padButtonNamed(std::string_view name);
/// The names scancodeNamed and padButtonNamed accept, comma-separated.
std::string_view keyNames();
std::string_view padButtonNames();

}  // namespace keymap
}  // namespace zibbly
