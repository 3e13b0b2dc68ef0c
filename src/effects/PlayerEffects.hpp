#pragma once
#include "effects/EffectParticles.hpp"
#include "platform/assets/Sprite.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class EffectLayer;
class GameManager;
class JumpPowerup;
class SpriteRenderer;
class Tile;

/// What the character's moments look like: it squashes as it lands and
/// stretches as it takes off, dust puffs out where it lands, a spring kicks
/// (the platform gives under it, a ring spreads), a coin it takes pops in
/// sparkles and bumps the run's coin count, and a flight leaves a trail of
/// flame or of air behind it.
///
/// It only watches: the touches the character's object hears, its body's
/// speed, the flights of the items. It changes nothing a run plays by; what
/// it draws is marks of two effect layers (under the character and over it)
/// and the drawn-only pose of the character's and the platform's pictures.
class PlayerEffects : public Behaviour<PlayerEffects> {
 public:
  ZIBBLY_COMPONENT(PlayerEffects)

  /// A run of the squash: the stretch (0 the picture as drawn, below 0 a
  /// squash, above 0 a stretch) at its impact, its launch and how long it
  /// takes, seconds of game time.
  struct Squash {
    float impact = -0.3f;
    float launch = 0.2f;
    float impactSeconds = 0.045f;
    float launchSeconds = 0.075f;
    float settleSeconds = 0.28f;
  };

  /// The run: its pause and its end (after which the coin count stands).
  Ref<GameManager> game;
  /// Dust and trails draw under the character, sparkles over it.
  Ref<EffectLayer> under;
  Ref<EffectLayer> over;
  /// The in-run coin display, which bumps as the count ticks up.
  Ref<GameObject> coinCounter;
  Sprite dust, spark, ring, flame, air;
  Squash bounce;
  Squash springBounce{-0.42f, 0.3f, 0.05f, 0.09f, 0.38f};
  /// The stretch of the character while a flight carries it.
  float flightStretch = 0.12f;

  void onTriggerBegin(Collider2D& other) override;
  void onLateUpdate() override;
  void onDisabled() override;

  /// The character's stretch now (for tests).
  float stretch() const { return stretch_; }
  const EffectParticles& dustAndTrails() const { return under_; }
  const EffectParticles& sparkles() const { return over_; }

 private:
  void tookOff(GameObject& self, float strength);
  void landingDust(Vec2 at, bool kick);
  void coinPop(Vec2 at);
  void trail(GameObject& self, float dt);
  void animate(float dt);
  void draw();

  // The platforms touched since the last frame: the one landed on, if a jump follows.
  std::vector<Ref<Tile>> touched_;
  Ref<JumpPowerup> flight_;
  Ref<SpriteRenderer> kicked_;  // the spring giving under the character
  float kickAge_ = 1.0f;
  float previousSpeed_ = 0.0f;
  const Squash* squash_ = nullptr;
  float squashAge_ = 0.0f;
  float stretch_ = 0.0f;
  float flightBlend_ = 0.0f;
  float counterAge_ = 1.0f;
  float trailCarry_ = 0.0f;
  float trailSide_ = 1.0f;
  EffectParticles under_{96, 0x0D57};
  EffectParticles over_{64, 0x5A4C};
};

}  // namespace zibbly
