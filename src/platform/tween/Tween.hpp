#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/tween/Ease.hpp"
#include "platform/tween/TweenSystem.hpp"

namespace zibbly {

class GameObject;

/// Arguments of a move in the game's string form: "x", "y", "z" (world-space
/// targets), "time" (seconds of scaled game time, default 1) and "delay"
/// (default 0). Key case is ignored.
using TweenArgs = std::map<std::string, float>;

/// The game's entry point to the tweening facility. Every call goes to the
/// engine's TweenSystem (see there for timing and overlapping moves) and
/// throws std::logic_error when the engine has none.
class Tween {
 public:
  /// Moves the object's world-space y to `targetY` over `time` seconds of
  /// scaled game time; x and z are left alone.
  static TweenHandle moveY(GameObject& obj, float targetY, float time, Ease ease = Ease::Linear, float delay = 0.0f);

  /// The string form: Tween::moveTo(obj, {{"y", -65.6f}, {"time", 0.2f}}, "spring").
  /// Throws std::invalid_argument for an unknown key or easetype name, or a
  /// request without any of x, y, z.
  static TweenHandle moveTo(GameObject& obj, const TweenArgs& args, std::string_view easetype = "linear");

  /// The engine's TweenSystem for this object; throws std::logic_error if none was added.
  static TweenSystem& systemFor(const GameObject& obj);
};

}  // namespace zibbly
