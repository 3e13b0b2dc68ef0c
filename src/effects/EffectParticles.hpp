#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/assets/Sprite.hpp"
#include "platform/core/Color.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Vec.hpp"

namespace zibbly {

class EffectLayer;

/// The particles of the run's effects (dust, sparkles, trails): plain data
/// moved each frame and drawn as marks of an EffectLayer, never scene
/// objects, so nothing the game counts or steps sees them. Their scatter
/// comes from a generator of their own with a fixed seed: the game's random
/// draws are never touched, and the same run shows the same effects.
class EffectParticles {
 public:
  struct Particle {
    Sprite sprite;
    Vec2 position;
    /// World units a second; `drag` takes this share of it away each
    /// second, `gravity` pulls it down (units a second squared).
    Vec2 velocity;
    float drag = 0.0f;
    float gravity = 0.0f;
    /// The picture's size at birth and at the end of its life, as factors of
    /// the sprite's own size, eased between.
    float startSize = 1.0f, endSize = 1.0f;
    /// Width and height factors on top (a ring flattened along the ground).
    Vec2 shape{1.0f, 1.0f};
    Color color{};
    /// It fades out over the last this share of its life.
    float fadeShare = 0.5f;
    float life = 0.5f;
    float age = 0.0f;
    bool flipX = false;
  };

  explicit EffectParticles(std::size_t capacity, std::uint32_t seed) : capacity_(capacity), random_(seed) {}

  /// Adds one; past the capacity the oldest goes.
  void add(const Particle& p);
  /// Moves and ages every particle by `dt` seconds; those past their life go.
  void update(float dt);
  /// Appends a mark for each particle to `layer`.
  void drawInto(EffectLayer& layer) const;
  void clear() { live_.clear(); }

  std::size_t size() const { return live_.size(); }
  const std::vector<Particle>& particles() const { return live_; }
  /// The effects' own generator.
  Random& random() { return random_; }
  /// A direction `degrees` from the positive x axis, times `speed`.
  static Vec2 heading(float degrees, float speed);

 private:
  std::size_t capacity_;
  Random random_;
  std::vector<Particle> live_;
};

}  // namespace zibbly
