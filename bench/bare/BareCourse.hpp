#pragma once
// The bare physics of a climb: Box2D 2.4 alone, no engine, with bodies like
// those the game's course holds while a run is going, stepped at the game's
// fixed step (1/60 s, 8 velocity and 3 position iterations).
#include <memory>
#include <vector>

class b2Body;
class b2World;

namespace zibbly::bench {

class BareCourse {
 public:
  /// Spread over `height` world units: about twenty screens, as a run lays it.
  explicit BareCourse(float height = 320.0f);
  ~BareCourse();
  BareCourse(const BareCourse&) = delete;
  BareCourse& operator=(const BareCourse&) = delete;

  /// One fixed step: moved triggers are set where they are, the world
  /// steps once, and a player that fell onto a platform jumps again.
  void step();

  int bodyCount() const;
  int contactCount() const;
  long bounces() const { return bounces_; }

 private:
  class Listener;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  std::vector<b2Body*> movers_;
  b2Body* player_ = nullptr;
  float height_;
  long steps_ = 0;
  long bounces_ = 0;
};

}  // namespace zibbly::bench
