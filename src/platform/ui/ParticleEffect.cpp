#include "platform/ui/ParticleEffect.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/GameObject.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/engine/Engine.hpp"

namespace zibbly {

void ParticleEffect::applyPreset(Preset p) {
  preset = p;
  switch (p) {
    case Preset::Custom: break;
    case Preset::Rain:
      // Fast thin drops, slanted a little by the wind; at 13 units/s a drop
      // crosses the 16-unit view in about 1.2 s.
      sprite = "raindrop";
      color = Color{1.0f, 1.0f, 1.0f, 0.8f};
      emissionRate = 110.0f;
      lifetime = 1.8f;
      speedRange = {13.0f, 17.0f};
      direction = {0.18f, -1.0f};
      area = {10.0f, 18.0f};
      particleSize = {0.08f, 0.3f};
      sizeScaleRange = {1.0f, 1.5f};
      sway = 0.0f;
      break;
    case Preset::Snow:
      // Slow flakes that sway from side to side; about 12 s to cross the view.
      sprite = "snowflake";
      color = Color{1.0f, 1.0f, 1.0f, 0.95f};
      emissionRate = 14.0f;
      lifetime = 16.0f;
      speedRange = {1.1f, 1.9f};
      direction = {0.0f, -1.0f};
      area = {10.0f, 18.0f};
      particleSize = {0.25f, 0.25f};
      sizeScaleRange = {0.5f, 1.1f};
      sway = 0.6f;
      swayFrequency = 0.35f;
      break;
    case Preset::Clouds:
      // A few big soft clouds drifting right, born off the left of the view.
      sprite = "cloud";
      color = Color{1.0f, 1.0f, 1.0f, 0.85f};
      emissionRate = 0.12f;
      lifetime = 60.0f;
      speedRange = {0.25f, 0.5f};
      direction = {1.0f, 0.0f};
      area = {14.0f, 18.0f};
      particleSize = {2.0f, 1.0f};
      sizeScaleRange = {0.8f, 1.6f};
      sway = 0.0f;
      break;
  }
}

Vec2 ParticleEffect::heading() const {
  const float len = direction.length();
  return len > 0.0f ? direction / len : Vec2{0.0f, -1.0f};
}

void ParticleEffect::play() {
  if (state_.playing) return;
  state_.playing = true;
  state_.carry = 0.0;
  if (prewarm && lifetime > 0.0f && state_.particles.empty()) {
    const int steps = std::clamp(static_cast<int>(std::ceil(lifetime / 0.05f)), 1, 600);
    for (int i = 0; i < steps; ++i) simulate(lifetime / static_cast<float>(steps));
  }
}

void ParticleEffect::emitOne() {
  Random& rnd = engine().random();
  const Vec2 d = heading();
  const Vec2 half = area * 0.5f;
  Vec2 p;
  if (std::fabs(d.y) >= std::fabs(d.x)) {
    // Born on the top (or bottom) edge; widened against the slant so the
    // drift still covers the far corner.
    const float drift = d.x / std::fabs(d.y) * area.y;
    p.x = rnd.range(-half.x - std::max(drift, 0.0f), half.x + std::max(-drift, 0.0f));
    p.y = d.y < 0.0f ? half.y : -half.y;
  } else {
    const float drift = d.y / std::fabs(d.x) * area.x;
    p.y = rnd.range(-half.y - std::max(drift, 0.0f), half.y + std::max(-drift, 0.0f));
    p.x = d.x > 0.0f ? -half.x : half.x;
  }
  Particle q;
  const float scale = rnd.range(sizeScaleRange.x, sizeScaleRange.y);
  q.size = particleSize * scale;
  // Start just outside the edge so a particle slides in rather than pops up.
  p -= Vec2{d.x * q.size.x, d.y * q.size.y} * 0.5f;
  if (space == Space::World) p += gameObject().position().xy();
  q.pos = p;
  q.vel = d * rnd.range(speedRange.x, speedRange.y);
  q.life = std::max(lifetime, 0.0f);
  q.phase = rnd.range(0.0f, 2.0f * std::numbers::pi_v<float>);
  state_.particles.push_back(q);
}

void ParticleEffect::simulate(float dt) {
  if (!(dt > 0.0f)) return;
  const Vec2 d = heading();
  const Vec2 across{-d.y, d.x};
  const Vec2 half = area * 0.5f;
  const float omega = 2.0f * std::numbers::pi_v<float> * swayFrequency;
  for (auto& q : state_.particles) {
    q.age += dt;
    q.pos += q.vel * dt;
    if (sway != 0.0f) q.pos += across * (sway * std::sin(q.phase + omega * q.age) * dt);
  }
  // Dead: too old, or (local space) gone past the far edge of the area.
  const bool local = space == Space::Local;
  std::erase_if(state_.particles, [&](const Particle& q) {
    if (q.age >= q.life) return true;
    if (!local) return false;
    if (std::fabs(d.y) >= std::fabs(d.x))
      return d.y < 0.0f ? q.pos.y < -half.y - q.size.y : q.pos.y > half.y + q.size.y;
    return d.x > 0.0f ? q.pos.x > half.x + q.size.x : q.pos.x < -half.x - q.size.x;
  });
  if (!state_.playing || emissionRate <= 0.0f) return;
  state_.carry += static_cast<double>(emissionRate) * dt;
  while (state_.carry >= 1.0) {
    state_.carry -= 1.0;
    if (state_.particles.size() < maxParticles) emitOne();
  }
}

void ParticleEffect::appendDrawCommands(std::vector<UiDrawCommand>& out) const {
  const Camera* cam = engine().mainCamera();
  if (!cam || cam->orthographicSize <= 0.0f) return;
  const Vec2 screen = engine().screenSize();
  const float ppu = engine().gameArea().h / (2.0f * cam->halfHeight());
  const Vec2 origin = space == Space::Local ? gameObject().position().xy() : Vec2{};
  for (const auto& q : state_.particles) {
    // Soft in and out: 10% of the life to appear, the last 20% to fade.
    const float life = std::max(q.life, 1e-6f);
    const float fade = std::clamp(std::min(q.age / (0.1f * life), (life - q.age) / (0.2f * life)), 0.0f, 1.0f);
    Color c = color;
    c.a *= fade;
    if (c.a <= 0.0f) continue;
    const Vec3 s = cam->worldToScreen(Vec3(origin + q.pos));
    const float w = q.size.x * ppu, h = q.size.y * ppu;
    const SDL_FRect r{s.x - w * 0.5f, (screen.y - s.y) - h * 0.5f, w, h};
    if (r.x > screen.x || r.y > screen.y || r.x + r.w < 0.0f || r.y + r.h < 0.0f) continue;
    UiDrawCommand cmd;
    cmd.kind = sprite.empty() ? UiDrawCommand::Kind::Rect : UiDrawCommand::Kind::Image;
    cmd.rect = r;
    cmd.color = c;
    cmd.sprite = sprite;
    out.push_back(std::move(cmd));
  }
}

void ParticleEffect::onEnabled() {
  if (playOnStart) play();
}

void ParticleEffect::onDisabled() {
  stop();
  clear();
}

void ParticleEffect::onUpdate() { simulate(engine().clock().deltaTime()); }

}  // namespace zibbly
