/*
 * Applies input events to Input, compares them exactly, and converts keys to and from their names
 * through one table.
 */
#include "platform/input/InputEvent.hpp"

#include <array>
#include <cstring>

namespace zibbly {

namespace {

// Indexed by the enum value, so the order must match Key: Key::A is 3 and finds "a". Renaming an
// entry makes existing replay files with the old name unreadable.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kKeyNames = {
    "escape", "left",  "right",     "a",      "d",        "space",    "enter",
    "p",      "pad_a", "pad_start", "pad_up", "pad_down", "pad_left", "pad_right"};

// Compares bytes, so 0.0 and -0.0 differ and a NaN equals an identical NaN, the reverse of ==.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

void InputEvent::applyTo(Input& input) const {
  switch (type) {
    case Type::PointerDown: input.pointerDown(value.xy()); break;
    case Type::PointerUp: input.pointerUp(value.xy()); break;
    case Type::PointerMove: input.setPointer(value.xy()); break;
    case Type::KeyDown: input.keyPressed(key); break;
    case Type::KeyUp: input.keyReleased(key); break;
    case Type::Acceleration: input.setAcceleration(value); break;
  }
}

bool InputEvent::operator==(const InputEvent& o) const {
  if (type != o.type) return false;
  switch (type) {
    case Type::KeyDown:
    case Type::KeyUp: return key == o.key;
    case Type::Acceleration:
      return sameBits(value.x, o.value.x) && sameBits(value.y, o.value.y) && sameBits(value.z, o.value.z);
    // Pointer events use only x and y, so z is ignored.
    default: return sameBits(value.x, o.value.x) && sameBits(value.y, o.value.y);
  }
}

std::string_view keyName(Key k) { return kKeyNames.at(static_cast<std::size_t>(k)); }

std::optional<Key> keyFromName(std::string_view name) {
  for (std::size_t i = 0; i < kKeyNames.size(); ++i)
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  return std::nullopt;
}

}  // namespace zibbly
