/*
 * Packs a move's target, time, easing and delay into a MoveRequest and passes it to the
 * TweenSystem of the engine running the object's scene, whose handle goes back to the caller.
 */
#include "platform/tween/Tween.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/core/GameObject.hpp"
#include "platform/engine/Engine.hpp"

namespace zibbly {

TweenSystem& Tween::systemFor(const GameObject& obj) {
  auto* sys = obj.scene().engine().system<TweenSystem>();
  if (!sys) throw std::logic_error("no TweenSystem in the engine: cannot move '" + obj.name() + "'");
  return *sys;
}

// Sets y alone; x and z keep the defaults of MoveRequest.
TweenHandle Tween::moveY(GameObject& obj, float targetY, float time, Ease ease, float delay) {
  MoveRequest r;
  r.y = targetY;
  r.time = time;
  r.ease = ease;
  r.delay = delay;
  return systemFor(obj).move(obj, std::move(r));
}

TweenHandle Tween::moveTo(GameObject& obj, const TweenArgs& args, std::string_view easetype) {
  MoveRequest r;
  // Name and keys are all checked before move() is called, so a bad one throws with no move
  // started.
  const auto ease = easeFromName(easetype);
  if (!ease) throw std::invalid_argument("unknown easetype '" + std::string(easetype) + "'");
  r.ease = *ease;
  for (const auto& [rawKey, value] : args) {
    std::string key = rawKey;
    // Keys match in any case: "Time" sets r.time. The unsigned char parameter matters, as
    // std::tolower is undefined for negative values.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    if (key == "x")
      r.x = value;
    else if (key == "y")
      r.y = value;
    else if (key == "z")
      r.z = value;
    else if (key == "time")
      r.time = value;
    else if (key == "delay")
      r.delay = value;
    else
      throw std::invalid_argument("unknown move argument '" + rawKey + "'");
  }
  return systemFor(obj).move(obj, std::move(r));
}

}  // namespace zibbly
