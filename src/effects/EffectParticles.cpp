/*
 * Ages and moves a capped list of particles, kept oldest first, and turns them into layer marks.
 * drawInto only appends, so a caller that redraws each frame must clear the layer first.
 */
#include "effects/EffectParticles.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/render/EffectLayer.hpp"

namespace zibbly {

void EffectParticles::add(const Particle& p) {
  if (capacity_ == 0) return;
  if (live_.size() >= capacity_) live_.erase(live_.begin());
  live_.push_back(p);
}

void EffectParticles::update(float dt) {
  if (!(dt > 0.0f)) return;
  for (Particle& p : live_) {
    p.age += dt;
    // Floored at zero: with drag 25 and dt 0.05 the factor would be -0.25 and the particle would
    // turn back.
    p.velocity = p.velocity * std::max(0.0f, 1.0f - p.drag * dt);
    p.velocity.y -= p.gravity * dt;
    p.position = p.position + p.velocity * dt;
  }
  std::erase_if(live_, [](const Particle& p) { return p.age >= p.life; });
}

void EffectParticles::drawInto(EffectLayer& layer) const {
  for (const Particle& p : live_) {
    const float t = p.life > 0.0f ? std::clamp(p.age / p.life, 0.0f, 1.0f) : 1.0f;
    // Out fast, then settling: most of the growth comes early.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    const float size = p.startSize + (p.endSize - p.startSize) * eased;
    Color c = p.color;
    const float fadeFrom = 1.0f - std::clamp(p.fadeShare, 0.0f, 1.0f);
    // With fadeShare 0.5 the fade starts at t = 0.5, so at t = 0.75 half the alpha is left.
    if (t > fadeFrom) c.a *= fadeFrom < 1.0f ? (1.0f - t) / (1.0f - fadeFrom) : 0.0f;
    if (c.a <= 0.0f || !(size > 0.0f)) continue;
    const Vec2 drawn{p.sprite.size.x * size * p.shape.x, p.sprite.size.y * size * p.shape.y};
    layer.marks.push_back({p.sprite, {p.position.x, p.position.y, 0.0f}, drawn, c, p.flipX});
  }
}

Vec2 EffectParticles::heading(float degrees, float speed) {
  const float r = degrees * std::numbers::pi_v<float> / 180.0f;
  return {std::cos(r) * speed, std::sin(r) * speed};
}

}  // namespace zibbly
