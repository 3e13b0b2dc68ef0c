#pragma once
// The bare physics of a climb: Box2D 2.4 alone, no engine, with bodies like
// those the game's course holds while a run is going, stepped at the game's
// fixed step (1/60 s, 8 velocity and 3 position iterations): 40 platforms
// (dynamic bodies at gravity scale 0 with a trigger box), the player (a
// dynamic body that jumps off every platform it falls onto) and static
// triggers (coins, items), three of them moved every step as roaming
// enemies are. Every shape is a trigger and no body sleeps, as in the game.
#include <memory>
#include <vector>

class b2Body;
class b2World;

namespace zibbly::bench {

class BareCourse {
 public:
  /// `statics` static triggers over `height` world units (the game's course
  /// early in a run: about 140 over 60 units).
  explicit BareCourse(int statics = 139, float height = 60.0f);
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
