/*
 * Passes events on to Input and logs them, merging runs of pointer moves.
 */
#include "platform/input/InputEventLog.hpp"

#include "platform/input/Input.hpp"

namespace zibbly {

void InputEventLog::feed(Input& input, const InputEvent& e) {
  if (e.type == InputEvent::Type::PointerMove) {
    const Vec2 now = input.pointerScreen();
    // Compared exactly, because Vec2's own == would also drop very small moves.
    if (now.x == e.value.x && now.y == e.value.y) return;
    if (!events_.empty() && events_.back().type == InputEvent::Type::PointerMove) events_.pop_back();
  }
  e.applyTo(input);
  events_.push_back(e);
}

}  // namespace zibbly
