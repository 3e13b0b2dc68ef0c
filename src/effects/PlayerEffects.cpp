/*
 * Turns what happens to the character into particles and drawn poses. Contacts come in through
 * onTriggerBegin, which notes touched platforms and the latest power-up and pops coins at once.
 * The late update then detects a take-off from the jump in the body's speed, matches it to the
 * platforms noted, adds trail puffs, animates the poses, advances both particle sets and redraws
 * both layers. The take-off check must run before the noted platforms are cleared. Disabling puts
 * back the poses it changed and empties both layers.
 */
#include "effects/PlayerEffects.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "hazards/JumpPowerup.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/render/EffectLayer.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "player/Player.hpp"
#include "run/GameManager.hpp"
#include "run/Tile.hpp"
#include "shared/PoolTags.hpp"

namespace zibbly {

namespace {

// Half a turn in radians, for the sine and cosine curves in animate.
constexpr float kPi = std::numbers::pi_v<float>;
// A spring gives for this long under the character, and the coin count
// bumps for this long, seconds of game time.
constexpr float kKickSeconds = 0.36f;
// counterAge_ at or above this means no bump is running; a coin sets it to 0 to start one.
constexpr float kCounterSeconds = 0.24f;
constexpr float kCounterBump = 0.28f;
// Puffs of trail a second while a flight carries the character.
constexpr float kTrailRate = 36.0f;

// Fast at first, slowing into the end: halfway through it has already covered 0.75 of the way.
float easeOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }
// Slow at both ends, so the settling neither starts nor stops with a jerk.
float easeInOut(float t) { return t * t * (3.0f - 2.0f * t); }

// The stretch a squash run gives `age` seconds after its take-off.
float stretchAt(const PlayerEffects::Squash& s, float age) {
  // Three phases: hold the impact, ease to the launch stretch, ease back to 0. With the default
  // Squash, age 0.03 gives -0.3, age 0.0825 (half the launch) gives -0.3 + 0.5 * 0.75 = 0.075, and
  // age 0.26 (half the settling) gives 0.1. Past 0.4 the clamp keeps it at 0.
  const float launchAt = s.impactSeconds, settleAt = launchAt + s.launchSeconds;
  if (age < launchAt) return s.impact;
  if (age < settleAt) return s.impact + (s.launch - s.impact) * easeOut((age - launchAt) / s.launchSeconds);
  return s.launch * (1.0f - easeInOut(std::min(1.0f, (age - settleAt) / s.settleSeconds)));
}

// A picture stretched by `stretch` keeps about its area: taller is narrower.
Vec2 poseOf(float stretch) { return {std::max(0.5f, 1.0f - 0.6f * stretch), std::max(0.4f, 1.0f + stretch)}; }

}  // namespace

void PlayerEffects::onTriggerBegin(Collider2D& other) {
  GameObject& o = other.gameObject();
  if (auto* tile = o.getComponent<Tile>()) {
    // Kept as a candidate until the next late update, where tookOff picks among the platforms if a
    // jump shows in the speed.
    touched_.emplace_back(*tile);
  } else if (o.tag() == pooltags::kCoinTag) {
    const Vec3 at = o.position();
    coinPop({at.x, at.y});
    // The count on screen moves only while the run is on.
    if (const GameManager* gm = game.get(); gm && !gm->isGameOver) counterAge_ = 0.0f;
  } else if (auto* item = o.getComponent<JumpPowerup>()) {
    flight_ = Ref<JumpPowerup>(*item);  // whether it carries the character is the item's to say
  }
}

void PlayerEffects::onLateUpdate() {
  GameObject& self = gameObject();
  const float dt = engine().clock().deltaTime();
  if (const auto* body = self.getComponent<Rigidbody2D>()) {
    // A jump sets the body's speed upward at once: a rise in one frame that
    // gravity never gives. A flight starts from rest, kinematic.
    const float speed = body->velocity().y;
    // The speed a plain jump gives this body, impulse over mass; the floor on the mass keeps the
    // division finite. Both tests use half of it: with a jump speed of 10, going from -8 to 10
    // counts as a take-off, while slowing from 10 to 9.8 in the next frame does not.
    const float jumpSpeed = Player::kJumpImpulse / std::max(body->getMass(), 1e-3f);
    if (!body->isKinematic() && speed > 0.5f * jumpSpeed && speed - previousSpeed_ > 0.5f * jumpSpeed)
      tookOff(self, speed / jumpSpeed);
    // Recorded during a kinematic flight too, so the first frame after it compares with a fresh
    // speed.
    previousSpeed_ = speed;
  }
  // Dropped after the take-off check, so a platform brushed in an earlier frame can't be taken for
  // the one jumped from.
  touched_.clear();
  trail(self, dt);
  animate(dt);
  under_.update(dt);
  over_.update(dt);
  draw();
}

void PlayerEffects::onDisabled() {
  // Both sets are emptied before draw, which then leaves the layers blank instead of holding their
  // last marks.
  under_.clear();
  over_.clear();
  draw();
  touched_.clear();
  squash_ = nullptr;
  stretch_ = flightBlend_ = 0.0f;
  if (auto* look = gameObject().getComponent<SpriteRenderer>()) look->pose = {1.0f, 1.0f};
  // animate stops with this component, so a platform caught in mid-give would stay bent.
  if (SpriteRenderer* tile = kicked_.get()) tile->pose = {1.0f, 1.0f};
  kicked_ = {};
  if (GameObject* counter = coinCounter.get(); counter && counterAge_ < kCounterSeconds)
    counter->setLocalScale({1.0f, 1.0f, 1.0f});
  counterAge_ = kCounterSeconds;
}

void PlayerEffects::tookOff(GameObject& self, float strength) {
  const Vec3 p = self.position();
  const auto* look = self.getComponent<SpriteRenderer>();
  // The feet: half the picture's height below the centre, or half a unit when there is no picture.
  Vec2 at{p.x, p.y - (look ? look->boundsSize().y * 0.5f : 0.5f)};
  // The platform landed on: of those touched, the highest whose top is not
  // above the character's feet (a start ground has no Tile: its feet serve).
  const Tile* landed = nullptr;
  float top = 0.0f;
  for (const Ref<Tile>& ref : touched_) {
    const Tile* t = ref.get();
    const SpriteRenderer* tileLook = t ? t->renderer.get() : nullptr;
    if (!tileLook) continue;
    const float tileTop = t->gameObject().position().y + tileLook->boundsSize().y * 0.5f;
    // The half unit of slack allows for the body having already moved or sunk in a little: with
    // feet at 2.0, a top at 2.4 still counts and one at 2.6 does not. Among those that pass, the
    // highest wins.
    if (tileTop <= at.y + 0.5f && (!landed || tileTop > top)) {
      landed = t;
      top = tileTop;
    }
  }
  // A known platform decides by its kind's jump strength; without one, only a take-off over 1.25
  // times the plain jump speed counts as a spring.
  const bool kick = landed ? traitsOf(landed->kind).jumpStrength > 1.0f : strength > 1.25f;
  if (landed) at.y = top;
  squash_ = kick ? &springBounce : &bounce;
  squashAge_ = 0.0f;
  landingDust(at, kick);
  if (kick && landed) {
    // Only one platform is tracked at a time, so the one still giving is put back to rest before
    // its reference is replaced.
    if (SpriteRenderer* previous = kicked_.get()) previous->pose = {1.0f, 1.0f};
    kicked_ = landed->renderer;
    kickAge_ = 0.0f;
  }
}

void PlayerEffects::landingDust(Vec2 at, bool kick) {
  Random& rnd = under_.random();
  const int perSide = kick ? 5 : 3;
  for (int side : {-1, 1})
    for (int i = 0; i < perSide; ++i) {
      EffectParticles::Particle d;
      d.sprite = dust;
      d.position = {at.x + static_cast<float>(side) * rnd.range(0.05f, 0.3f), at.y + 0.08f};
      // The left side mirrors the right about the vertical: 4 to 28 degrees becomes 152 to 176, so
      // both sides skim low and outward.
      const float angle = side < 0 ? 180.0f - rnd.range(4.0f, 28.0f) : rnd.range(4.0f, 28.0f);
      d.velocity = EffectParticles::heading(angle, rnd.range(1.2f, 2.6f) * (kick ? 1.5f : 1.0f));
      d.drag = 6.0f;
      d.life = rnd.range(0.3f, 0.5f);
      d.startSize = rnd.range(0.5f, 0.8f);
      d.endSize = rnd.range(1.1f, 1.5f);
      d.color = Color{1.0f, 1.0f, 1.0f, 0.9f};
      d.fadeShare = 0.6f;
      d.flipX = rnd.value() < 0.5f;
      under_.add(d);
    }
  if (!kick) return;
  // The kick: a flat ring spreading along the platform.
  EffectParticles::Particle r;
  r.sprite = ring;
  r.position = {at.x, at.y + 0.05f};
  // Squeezed in height to about a third, so the ring looks as if it lies on the platform.
  r.shape = {1.0f, 0.32f};
  r.startSize = 0.8f;
  r.endSize = 2.6f;
  r.life = 0.32f;
  r.color = Color{1.0f, 0.95f, 0.7f, 0.95f};
  r.fadeShare = 0.7f;
  under_.add(r);
}

void PlayerEffects::coinPop(Vec2 at) {
  Random& rnd = over_.random();
  EffectParticles::Particle r;
  r.sprite = ring;
  r.position = at;
  r.startSize = 0.4f;
  r.endSize = 1.3f;
  r.life = 0.28f;
  r.color = Color{1.0f, 0.85f, 0.3f, 0.95f};
  r.fadeShare = 0.8f;
  over_.add(r);
  const float turn = rnd.range(0.0f, 60.0f);
  // Six sparks 60 degrees apart with up to 15 degrees of jitter each way, so neighbours stay at
  // least 30 degrees apart; the shared random turn keeps bursts from looking alike.
  for (int k = 0; k < 6; ++k) {
    EffectParticles::Particle s;
    s.sprite = spark;
    s.position = at;
    s.velocity = EffectParticles::heading(turn + 60.0f * static_cast<float>(k) + rnd.range(-15.0f, 15.0f),
                                          rnd.range(2.2f, 3.6f));
    s.drag = 3.5f;
    s.gravity = 3.0f;
    s.life = rnd.range(0.35f, 0.5f);
    s.startSize = 1.0f;
    s.endSize = 0.35f;
    s.fadeShare = 0.5f;
    over_.add(s);
  }
}

void PlayerEffects::trail(GameObject& self, float dt) {
  const JumpPowerup* item = flight_.get();
  // The item may be spent or may be carrying something else, so its own flag and its player are
  // both checked each frame.
  const bool flying = item && item->flying && item->player.get() == &self;
  if (!flying) {
    // The leftover fraction is dropped, so the next flight starts its count afresh.
    trailCarry_ = 0.0f;
    return;
  }
  const bool rocket = item->kinds.at(static_cast<std::size_t>(item->kind)).kind == ItemKind::Rocket;
  Random& rnd = under_.random();
  const Vec3 p = self.position();
  trailCarry_ += dt * kTrailRate;
  // The carry keeps the rate independent of the frame rate: at 60 frames a second each frame adds
  // 0.6, which gives 3 puffs in 5 frames. A long frame emits several at once, all around the
  // current position.
  for (; trailCarry_ >= 1.0f; trailCarry_ -= 1.0f) {
    trailSide_ = trailSide_ > 0.0f ? -1.0f : 1.0f;  // the puffs take turns on either side
    const float side = trailSide_;
    EffectParticles::Particle puff;
    if (rocket) {
      // Flames from the pack's two tubes, and smoke that lingers below them.
      puff.sprite = flame;
      puff.position = {p.x + side * 0.47f + rnd.range(-0.04f, 0.04f), p.y - 0.62f};
      puff.velocity = {rnd.range(-0.3f, 0.3f), rnd.range(-3.0f, -2.0f)};
      puff.drag = 2.0f;
      puff.life = rnd.range(0.22f, 0.34f);
      puff.startSize = 1.0f;
      puff.endSize = 0.3f;
      puff.fadeShare = 0.5f;
      under_.add(puff);
      EffectParticles::Particle smoke;
      smoke.sprite = dust;
      smoke.position = {puff.position.x, puff.position.y - 0.2f};
      smoke.velocity = {side * rnd.range(0.2f, 0.6f), rnd.range(-1.0f, -0.4f)};
      smoke.drag = 1.5f;
      smoke.life = rnd.range(0.7f, 1.0f);
      smoke.startSize = 0.6f;
      smoke.endSize = 1.8f;
      smoke.color = Color{0.72f, 0.75f, 0.82f, 0.7f};
      smoke.fadeShare = 0.8f;
      smoke.flipX = rnd.value() < 0.5f;
      under_.add(smoke);
    } else {
      // Curls of air thrown down and out by the propeller.
      puff.sprite = air;
      puff.position = {p.x + side * rnd.range(0.15f, 0.35f), p.y - 0.55f};
      puff.velocity = {side * rnd.range(0.3f, 0.8f), rnd.range(-1.4f, -0.8f)};
      puff.drag = 1.5f;
      puff.life = rnd.range(0.4f, 0.55f);
      puff.startSize = 0.8f;
      puff.endSize = 1.3f;
      puff.color = Color{1.0f, 1.0f, 1.0f, 0.9f};
      puff.fadeShare = 0.7f;
      puff.flipX = side < 0.0f;
      under_.add(puff);
    }
  }
}

void PlayerEffects::animate(float dt) {
  GameObject& self = gameObject();
  float s = 0.0f;
  if (squash_) {
    squashAge_ += dt;
    s = stretchAt(*squash_, squashAge_);
    // The run is dropped only once its stretch has reached 0, so the pose doesn't jump.
    if (squashAge_ >= squash_->impactSeconds + squash_->launchSeconds + squash_->settleSeconds) squash_ = nullptr;
  }
  const JumpPowerup* item = flight_.get();
  const bool flying = item && item->flying && item->player.get() == &self;
  // Fades the flight's stretch in and out over a sixth of a second; it adds to whatever the squash
  // still gives.
  flightBlend_ = std::clamp(flightBlend_ + (flying ? 6.0f : -6.0f) * dt, 0.0f, 1.0f);
  stretch_ = s + flightBlend_ * flightStretch;
  if (auto* look = self.getComponent<SpriteRenderer>()) look->pose = poseOf(stretch_);

  if (SpriteRenderer* tile = kicked_.get()) {
    kickAge_ += dt;
    const float t = std::min(1.0f, kickAge_ / kKickSeconds);
    // Down under the weight, up past its rest, and still.
    const float give = 0.45f * std::exp(-5.0f * t) * std::cos(3.0f * kPi * t) * (1.0f - t);
    // At t = 0 the give is 0.45, a platform 0.55 tall and 1.135 wide. At t = 1/3 it is about
    // -0.057, a little taller than at rest. The factor (1 - t) brings it to nothing at the end.
    tile->pose = {1.0f + 0.3f * give, 1.0f - give};
    if (t >= 1.0f) {
      tile->pose = {1.0f, 1.0f};
      kicked_ = {};
    }
  }

  if (GameObject* counter = coinCounter.get(); counter && counterAge_ < kCounterSeconds) {
    counterAge_ += dt;
    const float t = std::min(1.0f, counterAge_ / kCounterSeconds);
    // Half a sine wave: from 1 up to 1.28 at 0.12 seconds and back to 1. A coin taken in mid-bump
    // starts it over.
    const float scale = 1.0f + kCounterBump * std::sin(kPi * t);
    counter->setLocalScale({scale, scale, 1.0f});
  }
}

void PlayerEffects::draw() {
  if (EffectLayer* layer = under.get()) {
    // The marks are rebuilt from the live particles each frame, so the previous frame's must go
    // first.
    layer->clear();
    under_.drawInto(*layer);
  }
  if (EffectLayer* layer = over.get()) {
    layer->clear();
    over_.drawInto(*layer);
  }
}

}  // namespace zibbly
