/*
 * Queues world-space moves and advances them together once per routine batch. move() validates a
 * request and appends it to moves_, which therefore stays in request order. routineBatch() writes
 * positions and only marks ended moves as done; erasing them and running their completion calls
 * comes after the loop.
 */
#include "platform/tween/TweenSystem.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "platform/core/GameObject.hpp"
#include "platform/engine/Engine.hpp"

namespace zibbly {

namespace {
float& axis(Vec3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
float axis(const Vec3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
}  // namespace

TweenHandle TweenSystem::move(GameObject& obj, MoveRequest request) {
  const std::optional<float> to[3] = {request.x, request.y, request.z};
  if (!to[0] && !to[1] && !to[2]) throw std::invalid_argument("a move needs at least one of x, y, z");
  for (const auto& t : to)
    if (t && !std::isfinite(*t)) throw std::invalid_argument("a move's target must be a finite number");
  if (!std::isfinite(request.time) || !std::isfinite(request.delay))
    throw std::invalid_argument("a move's time and delay must be finite numbers");

  Move m;
  m.id = nextId_++;
  m.target = Ref<GameObject>(obj);
  for (int i = 0; i < 3; ++i) m.to[i] = to[i];
  // Negative times and delays count as 0.
  m.duration = std::max(0.0f, request.time);
  m.delayLeft = std::max(0.0f, request.delay);
  m.ease = request.ease;
  m.requestFrame = obj.scene().engine().clock().frameCount();
  m.onComplete = std::move(request.onComplete);
  // Without a delay the start is read now, so a change to a moved axis before the first advance is
  // overwritten.
  if (m.delayLeft <= 0.0) begin(m, obj);
  moves_.push_back(std::move(m));
  return TweenHandle{moves_.back().id};
}

void TweenSystem::begin(Move& m, const GameObject& obj) {
  const Vec3 p = obj.position();
  for (int i = 0; i < 3; ++i) m.from[i] = axis(p, i);
  m.started = true;
}

void TweenSystem::stop(TweenHandle h) {
  // Ids start at 1, so a default handle matches nothing.
  std::erase_if(moves_, [&](const Move& m) { return m.id == h.id; });
}

void TweenSystem::stopAll(const GameObject& obj) {
  std::erase_if(moves_, [&](const Move& m) { return m.target.get() == &obj; });
}

bool TweenSystem::isRunning(TweenHandle h) const {
  return std::any_of(moves_.begin(), moves_.end(), [&](const Move& m) { return m.id == h.id && !m.done; });
}

void TweenSystem::routineBatch(Engine& engine) {
  const std::uint64_t frame = engine.clock().frameCount();
  const double dt = engine.clock().deltaTimeExact();
  std::vector<std::function<void()>> completed;
  // Index loop over the moves present when the batch began: a completion
  // call may request new moves, which first advance in the next frame.
  const std::size_t n = moves_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Move& m = moves_[i];
    if (m.done) continue;
    GameObject* obj = m.target.get();
    if (!obj) {
      m.done = true;
      continue;
    }
    // Skipping here freezes the delay as well as the elapsed time.
    if (m.requestFrame == frame || !obj->activeInHierarchy()) continue;
    if (!m.started) {
      m.delayLeft -= dt;
      if (m.delayLeft > Clock::kEpsilon) continue;
      begin(m, *obj);
      // Time past the end of the delay counts towards the move: 0.01 s left and a 0.03 s frame
      // start it with 0.02 s elapsed.
      m.elapsed = std::max(0.0, -m.delayLeft);
    } else {
      m.elapsed += dt;
    }
    // A zero duration finishes on its first advance, which keeps the division below from dividing
    // by zero.
    const bool finished = m.elapsed + Clock::kEpsilon >= m.duration;
    const float eased = finished ? 1.0f : easeValue(m.ease, static_cast<float>(m.elapsed / m.duration));
    Vec3 pos = obj->position();
    for (int a = 0; a < 3; ++a)
      if (m.to[a]) axis(pos, a) = finished ? *m.to[a] : m.from[a] + (*m.to[a] - m.from[a]) * eased;
    obj->setPosition(pos);
    if (finished) {
      m.done = true;
      if (m.onComplete) completed.push_back(std::move(m.onComplete));
    }
  }
  // Erased before the calls run, so a callback already sees its move as ended and may change
  // moves_, which nothing iterates over by then.
  std::erase_if(moves_, [](const Move& m) { return m.done; });
  for (auto& fn : completed) {
    // A call that throws a std::exception is logged and the rest still run.
    try {
      fn();
    } catch (const std::exception& e) {
      engine.log().error("a move's completion call failed: {}", e.what());
    }
  }
}

}  // namespace zibbly
