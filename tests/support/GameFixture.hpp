#pragma once
#include <stdexcept>
#include <string>

#include "platform/ads/AdNetwork.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/SilentAudioBackend.hpp"
#include "platform/notify/NotificationService.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/tween/TweenSystem.hpp"
#include "platform/ui/UiSystem.hpp"
#include "scene/GameScene.hpp"
#include "support/TestEngine.hpp"

namespace zibbly::test {

/// The real game scene with headless systems (physics, silent audio, tweens,
/// interface), an in-memory store and a fixed seed, and the banner's strip
/// kept as the game keeps it. Set preferences before calling load(). A test
/// that listens to the sound passes its own backend.
struct GameFixture : TestEngine {
  explicit GameFixture(AdNetwork::Timing adTiming = {},
                       std::unique_ptr<AudioBackend> sound = std::make_unique<SilentAudioBackend>(),
                       std::unique_ptr<PrefStore> store = std::make_unique<MemoryPrefStore>())
      : TestEngine(std::move(store)) {
    engine.addSystem(std::make_unique<PhysicsWorld>());
    engine.addSystem(std::make_unique<AudioSystem>(std::move(sound)));
    engine.addSystem(std::make_unique<TweenSystem>());
    engine.addSystem(std::make_unique<AdNetwork>(AdNetwork::Mode::Fill, log, adTiming));
    engine.setBannerStripPerWidth(AdNetwork::kBannerHeightPerWidth);
    NotificationService::Options notes;
    notes.memoryOnly = true;
    notes.present = [](const ScheduledNotification&, const std::filesystem::path&) {};
    engine.addSystem(std::make_unique<NotificationService>(notes, log));
    engine.addSystem(std::make_unique<UiSystem>());
    registerGameScenes(engine);
  }
  void load() { engine.loadSceneNow(kGameSceneName); }
  /// The engine's screen as the game's window or page of this size (CSS
  /// pixels on a phone) lays it out: the game's column, the phone's insets.
  void screen(int width, int height, SafeInsets insets = {}) {
    const PixelRect v = fitViewport(width, height, engine.bannerStripPerWidth(), insets.bottom);
    engine.setScreenSize({static_cast<float>(v.w), static_cast<float>(v.h)});
    engine.setSafeInsets(insets);
  }

  GameObject& obj(const std::string& name) {
    GameObject* o = engine.scene().find(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  template <class T>
  T& comp(const std::string& name) {
    T* c = obj(name).getComponent<T>();
    if (!c) throw std::runtime_error("no component on " + name);
    return *c;
  }
  AudioSystem& audio() { return *engine.system<AudioSystem>(); }
};

}  // namespace zibbly::test
