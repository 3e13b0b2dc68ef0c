#pragma once
#include <memory>
#include <string>

#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/SilentAudioBackend.hpp"
#include "platform/audio/SoundBank.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "run/RunFixture.hpp"
#include "shared/PrefKeys.hpp"
#include "shared/SoundEffect.hpp"

namespace zibbly::test {

/// A bare run (RunFixture) with physics and silent audio. Its player stands
/// at (0, 5), active, with a dynamic body (gravity off) and a contact box,
/// an inactive energy shield child, and the shared sound-effect player.
/// `more(g, scene)` adds the objects under test while the scene is built.
struct HazardFixture : RunFixture {
  Ref<GameObject> player;
  Ref<Rigidbody2D> body;
  Ref<Collider2D> shape;
  Ref<GameObject> shield;
  Ref<SoundBank> sfx;

  HazardFixture() {
    engine.addSystem(std::make_unique<PhysicsWorld>());
    engine.addSystem(std::make_unique<AudioSystem>(std::make_unique<SilentAudioBackend>()));
    // Tilt steering: the player's start needs no on-screen buttons.
    engine.prefs().setInt(prefkeys::kControlMode, 1);
  }

  AudioSystem& audio() { return *engine.system<AudioSystem>(); }
  /// The volume the device was last given for the newest voice playing
  /// `clip`, or -1 if none plays it.
  float heard(const std::string& clip) {
    const auto& device = static_cast<const SilentAudioBackend&>(audio().backend());
    const std::uint32_t id = audio().loadClip(clip).id;
    float volume = -1.0f;
    for (int v = 0; v < AudioBackend::kVoices; ++v)
      if (device.voice(v).playing && device.voice(v).clipId == id) volume = device.voice(v).volume;
    return volume;
  }

  template <class F>
  void build(F more) {
    RunFixture::build([this, more](GameManager& g) {
      Scene& s = engine.scene();
      GameObject& p = *s.find("Player");
      p.setPosition({0, 5, 0});
      p.addComponent<SpriteRenderer>();
      auto& b = p.addComponent<Rigidbody2D>();
      b.gravityScale = 0;
      auto& c = p.addComponent<Collider2D>();
      c.size = {0.8f, 0.75f};
      GameObject& sh = s.createObject("shield", &p);
      sh.setActive(false);
      p.setActive(true);
      player = p;
      body = b;
      shape = c;
      shield = sh;

      GameObject& sfxObj = s.createObject("SFXManager");
      sfxObj.addComponent<AudioSource>();
      auto& m = sfxObj.addComponent<SoundBank>();
      for (const char* name : kSoundEffectClips) m.clips.push_back(audio().loadClip(name));
      sfx = m;
      more(g, s);
    });
  }
  void build() {
    build([](GameManager&, Scene&) {});
  }

  /// An object with a body and a contact box, to touch things with.
  Collider2D& toucher(const std::string& name, Vec3 at = {20, 0, 0}) {
    GameObject& o = engine.scene().createObject(name);
    o.setPosition(at);
    o.addComponent<Rigidbody2D>().gravityScale = 0;
    return o.addComponent<Collider2D>();
  }
  /// Game time of the last frame.
  double now() const { return engine.clock().timeExact(); }
};

}  // namespace zibbly::test
