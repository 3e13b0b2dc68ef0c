#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/Vec.hpp"
#include "platform/input/Input.hpp"

namespace zibbly {

/// One change to the input state, as a backend feeds it into Input. Every
/// backend (SDL events, a scenario file, a replay) goes through these, so a
/// recording of them reproduces the state a session saw.
struct InputEvent {
  enum class Type : std::uint8_t { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, Acceleration };

  Type type = Type::PointerMove;
  /// Pointer events: the screen point (pixels, origin bottom-left) in x, y.
  /// Acceleration: the value in units of standard gravity.
  Vec3 value{};
  /// Key events only.
  Key key = Key::Escape;

  static InputEvent pointerDown(Vec2 p) { return {Type::PointerDown, Vec3(p), Key::Escape}; }
  static InputEvent pointerUp(Vec2 p) { return {Type::PointerUp, Vec3(p), Key::Escape}; }
  static InputEvent pointerMove(Vec2 p) { return {Type::PointerMove, Vec3(p), Key::Escape}; }
  static InputEvent keyDown(Key k) { return {Type::KeyDown, {}, k}; }
  static InputEvent keyUp(Key k) { return {Type::KeyUp, {}, k}; }
  static InputEvent acceleration(Vec3 a) { return {Type::Acceleration, a, Key::Escape}; }

  /// Applies the event to the input state through its feeding API.
  void applyTo(Input& input) const;

  /// Exact equality (bit for bit on the numbers that matter for the type),
  /// unlike Vec3's tolerant ==, because replays must match exactly.
  bool operator==(const InputEvent& other) const;
};

/// The lower-case name of a game key in replay files ("escape", "left", "pad_a").
std::string_view keyName(Key k);
/// The key with this lower-case name, if any.
std::optional<Key> keyFromName(std::string_view name);

}  // namespace zibbly
