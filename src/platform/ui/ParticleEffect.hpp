#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Vec.hpp"
#include "platform/ui/UiDrawCommand.hpp"

namespace zibbly {

/// Simple particles for the weather: rain, snow, drifting clouds.
///
/// The particles live in `area` (world units, centred on the object). They
/// are born on the edge the wind comes from (the top edge for falling rain and
/// snow, the left edge for clouds drifting right) and die when their lifetime
/// ends or, in local space, when they leave the area on the far side.
///
/// Space: in Local space the particles move with the object, so an effect on
/// a child of the camera (area about the view's size) fills the screen however
/// high the camera climbs. In World space they stay where they were born.
///
/// Time: simulated in the per-frame batch with the game's frame time and its
/// random generator, so it follows the time scale and freezes at scale 0, as
/// the game clock does. Drawn in world space through the main camera on the
/// effects layer (see UiPainter), lower `sortingOrder` first.
class ParticleEffect : public Behaviour<ParticleEffect> {
 public:
  ZIBBLY_COMPONENT(ParticleEffect)

  enum class Preset { Custom, Rain, Snow, Clouds };
  enum class Space { Local, World };

  ParticleEffect() = default;
  explicit ParticleEffect(Preset p) { applyPreset(p); }

  Preset preset = Preset::Custom;
  Space space = Space::Local;
  /// Picture of a particle by resource name; empty draws flat rectangles.
  std::string sprite;
  Color color{};
  /// Particles born per second of game time.
  float emissionRate = 20.0f;
  /// Seconds a particle lives.
  float lifetime = 2.0f;
  /// Speed drawn between min (x) and max (y), world units per second.
  Vec2 speedRange{1.0f, 2.0f};
  /// Where the particles head (normalised when used).
  Vec2 direction{0.0f, -1.0f};
  /// The box the particles live in, world units, centred on the object.
  Vec2 area{10.0f, 18.0f};
  /// Size of a particle at scale 1, world units.
  Vec2 particleSize{0.1f, 0.1f};
  /// Scale of each particle, drawn between min (x) and max (y).
  Vec2 sizeScaleRange{1.0f, 1.0f};
  /// Sideways sway across the heading: peak speed (units/s) and cycles per second.
  float sway = 0.0f;
  float swayFrequency = 0.5f;
  std::size_t maxParticles = 400;
  int sortingOrder = -100;
  /// Plays each time the component becomes live.
  bool playOnStart = true;
  /// Starts with the area already filled, as if it had been playing for a lifetime.
  bool prewarm = true;

  /// Sets every field above (but the space, sorting order and flags) to the preset's look.
  void applyPreset(Preset p);

  /// Starts emitting; with `prewarm`, an empty area is first filled as if it
  /// had been playing for a lifetime.
  void play();
  /// Stops emitting; the particles in the air live out their lifetime.
  void stop() { state_.playing = false; }
  /// Removes every particle at once.
  void clear() { state_.particles.clear(); }
  bool isPlaying() const { return state_.playing; }
  std::size_t particleCount() const { return state_.particles.size(); }

  struct Particle {
    Vec2 pos;  // local to the object (Local) or world (World)
    Vec2 vel;
    Vec2 size;
    float age = 0.0f;
    float life = 1.0f;
    float phase = 0.0f;
  };
  const std::vector<Particle>& particles() const { return state_.particles; }

  /// Advances the particles by `dt` seconds (nothing happens for dt <= 0).
  void simulate(float dt);
  /// Appends the drawing of the live particles (viewport pixels, top-left
  /// origin) through the main camera; nothing without one.
  void appendDrawCommands(std::vector<UiDrawCommand>& out) const;

  void onEnabled() override;
  void onDisabled() override;
  void onUpdate() override;

 private:
  void emitOne();
  Vec2 heading() const;

  // The running state is not copied: a clone starts with no particles.
  struct State {
    std::vector<Particle> particles;
    bool playing = false;
    double carry = 0.0;
    State() = default;
    State(const State&) {}
    State& operator=(const State&) { return *this; }
  } state_;
};

}  // namespace zibbly
