#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "platform/core/Vec.hpp"

namespace zibbly {

/// Keys the game and its tools look at. Escape is the device's back key.
enum class Key : std::size_t { Escape, Left, Right, A, D, Space, Enter, P, F12, Count };

/// The input state of the current frame, as game code reads it. Backends (SDL
/// events, a scenario file, a recording) fill it before each frame.
/// Screen coordinates are pixels of the game viewport with the origin at the
/// bottom-left, y up.
class Input {
 public:
  /// Whether the primary pointer (left mouse button or first touch) is held.
  bool pointerHeld() const { return pointerHeld_; }
  /// The pointer's screen position (last known).
  Vec2 pointerScreen() const { return pointer_; }
  /// Press-downs of the pointer that happened since the last frame.
  const std::vector<Vec2>& pointerPresses() const { return presses_; }
  /// The key went down since the last frame.
  bool keyDown(Key k) const { return down_[static_cast<std::size_t>(k)]; }
  /// The key is held.
  bool keyHeld(Key k) const { return held_[static_cast<std::size_t>(k)]; }
  /// Device acceleration in units of standard gravity (x positive when tilted right).
  Vec3 acceleration() const { return accel_; }

  // ----- Fed by the backends -----
  /// Forgets the per-frame events (presses, key downs); keeps held state.
  void beginFrame() {
    presses_.clear();
    down_.fill(false);
  }
  void setPointer(Vec2 screen) { pointer_ = screen; }
  void pointerDown(Vec2 screen) {
    pointer_ = screen;
    pointerHeld_ = true;
    presses_.push_back(screen);
  }
  void pointerUp(Vec2 screen) {
    pointer_ = screen;
    pointerHeld_ = false;
  }
  void keyPressed(Key k) {
    if (!held_[static_cast<std::size_t>(k)]) down_[static_cast<std::size_t>(k)] = true;
    held_[static_cast<std::size_t>(k)] = true;
  }
  void keyReleased(Key k) { held_[static_cast<std::size_t>(k)] = false; }
  void setAcceleration(Vec3 a) { accel_ = a; }
  void reset() { *this = Input{}; }

 private:
  bool pointerHeld_ = false;
  Vec2 pointer_{};
  std::vector<Vec2> presses_;
  std::array<bool, static_cast<std::size_t>(Key::Count)> down_{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> held_{};
  Vec3 accel_{};
};

}  // namespace zibbly
