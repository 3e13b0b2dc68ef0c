#pragma once
#include <vector>

#include "platform/input/InputEvent.hpp"

namespace zibbly {

class Input;

/// The events one backend fed into Input during one frame, kept so that a
/// recorder can write them down. Clear it at the start of each frame.
class InputEventLog {
 public:
  /// Forgets the events of the previous frame.
  void clear() { events_.clear(); }
  /// Applies `e` to `input` and remembers it. A pointer move right after
  /// another move replaces it (only the last position of a drag within a frame
  /// matters), and a move to where the pointer already is is dropped.
  void feed(Input& input, const InputEvent& e);
  const std::vector<InputEvent>& events() const { return events_; }

 private:
  std::vector<InputEvent> events_;
};

}  // namespace zibbly
