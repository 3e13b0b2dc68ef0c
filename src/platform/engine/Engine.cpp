#include "platform/engine/Engine.hpp"

#include <stdexcept>
#include <utility>

#include <spdlog/spdlog.h>

#include "platform/assets/SpriteLibrary.hpp"
#include "platform/core/ScreenFit.hpp"
#include "platform/core/StartupProbe.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/prefs/PrefStore.hpp"

namespace zibbly {

Engine::Engine(std::unique_ptr<PrefStore> prefs, std::shared_ptr<spdlog::logger> log)
    : log_(std::move(log)),
      prefs_(std::move(prefs)),
      scheduler_(clock_, log_),
      scene_(std::make_unique<Scene>(*this, clock_, scheduler_, log_)),
      sprites_(std::make_unique<SpriteLibrary>()) {}

Engine::~Engine() {
  // Objects go before the systems they may still talk to in destructors.
  scene_.reset();
  pressOrder_.clear();
  systems_.clear();
}

ScreenArea Engine::gameArea() const {
  const float strip = std::min(reservedBottom(), screen_.y * 0.5f);
  const float h = screen_.y - strip;
  const float wide = h * kGameAspectW / kGameAspectH;
  if (screen_.x > wide) return {(screen_.x - wide) * 0.5f, strip, wide, h};
  const float tallest = screen_.x * kTallestGameH / kGameAspectW;
  if (h > tallest) return {0.0f, strip + (h - tallest) * 0.5f, screen_.x, tallest};
  return {0.0f, strip, screen_.x, h};
}

ScreenArea Engine::interfaceArea() const {
  ScreenArea a = gameArea();
  const float above = screen_.y - (a.y + a.h);  // between the viewport's top and the area's
  a.h = std::max(0.0f, a.h - std::max(0.0f, insets_.top - above));
  return a;
}

void Engine::setMainCamera(Camera* cam) { mainCamera_ = cam; }
Camera* Engine::mainCamera() const { return mainCamera_.get(); }

void Engine::registerScene(const std::string& name, SceneBuilder builder) {
  scenes_.emplace_back(name, std::move(builder));
}

void Engine::loadScene(const std::string& name) {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].first == name) {
      pendingScene_ = static_cast<int>(i);
      return;
    }
  log_->error("no scene named '{}'", name);
}

void Engine::loadScene(int index) {
  if (index < 0 || index >= static_cast<int>(scenes_.size())) {
    log_->error("no scene with index {}", index);
    return;
  }
  pendingScene_ = index;
}

void Engine::loadSceneNow(const std::string& name) {
  // Judge the name on its own: an earlier request must not stand in for it.
  const int earlier = std::exchange(pendingScene_, -1);
  loadScene(name);
  if (pendingScene_ < 0) {
    pendingScene_ = earlier;
    throw std::runtime_error("unknown scene " + name);
  }
  switchScene();
}

void Engine::switchScene() {
  const int index = pendingScene_;
  pendingScene_ = -1;
  for (auto& s : systems_) s->sceneUnloading(*this);
  scene_->clear(false);
  handlers_.clear();  // the new scene binds its own
  activeIndex_ = index;
  const auto& entry = scenes_[static_cast<std::size_t>(index)];
  activeName_ = entry.first;
  scene_->beginBuilding();
  entry.second(*this);
  scene_->finishBuilding();
  for (auto& s : systems_) s->sceneLoaded(*this);
  // A scene load is a quiet moment: let the store fold its log in now.
  prefs_->checkpoint();
}

void Engine::runFrame(double realElapsed) {
  // 1. Clock.
  clock_.beginFrame(realElapsed);
  input_.advanceFrame(clock_.realDeltaTime());
  for (auto& s : systems_) s->frameStart(*this);
  // 2. Start batch.
  scene_->runStartBatch();
  flush();
  // 3. Fixed phase: as many steps as game time allows (none at time scale 0).
  // Every start batch is followed by its deferred destroys, like the other
  // passes: an object destroyed from a start hook gets no call from the next pass.
  while (clock_.beginFixedStep()) {
    scene_->runStartBatch();
    flush();
    scene_->runBatch(Scene::Hook::FixedUpdate);
    flush();
    for (auto& s : systems_) s->fixedStep(*this, static_cast<float>(Clock::kFixedStep));
    for (auto& s : systems_) s->deliverContacts(*this);
    flush();
    clock_.endFixedStep();
  }
  // 4. Pointer presses (also at time scale 0).
  handlePresses();
  flush();
  // 5. Per-frame work, then routines and delayed destroys.
  scene_->runStartBatch();
  flush();
  scene_->runBatch(Scene::Hook::Update);
  flush();
  scheduler_.resumeDue();
  for (auto& s : systems_) s->routineBatch(*this);
  scene_->processDelayedDestroys();
  flush();
  // 6. After-all.
  scene_->runStartBatch();
  flush();
  scene_->runBatch(Scene::Hook::LateUpdate);
  flush();
  // 7. Render, then the overlay batch.
  for (auto& s : systems_) s->render(*this);
  overlay_.clear();
  scene_->runBatch(Scene::Hook::Overlay);
  for (auto& s : systems_) s->renderOverlay(*this);
  flush();
  for (auto& s : systems_) s->frameEnd(*this);
  StartupProbe::framePresented(clock_.frameCount());
  // 8. Scene switch.
  if (pendingScene_ >= 0) switchScene();
}

void Engine::handlePresses() {
  if (input_.pointerPresses().empty()) return;
  for (Vec2 p : input_.pointerPresses()) {
    bool claimed = false;
    for (EngineSystem* s : pressOrder_)
      if (s->claimPress(*this, p)) {
        claimed = true;
        break;
      }
    if (claimed) continue;
    Camera* cam = mainCamera();
    if (!cam) continue;
    const Vec2 world = cam->screenToWorld(Vec3(p.x, p.y, 0.0f)).xy();
    GameObject* hit = nullptr;
    for (EngineSystem* s : pressOrder_)
      if ((hit = s->pick(*this, world))) break;
    if (!hit) continue;
    // Pressed goes to the hit object's components only, disabled ones too.
    std::vector<Ref<Component>> targets;
    for (auto& c : hit->components()) targets.push_back(Ref<Component>(c.get()));
    for (auto& r : targets)
      if (Component* c = r.get()) scene_->invoke(*c, "pressed", [&] { c->onPressed(); });
  }
}

void Engine::shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  scene_->runQuitBatch();
  for (auto& s : systems_) s->shutdown(*this);
  scene_->clear(true);
  prefs_->save();
  prefs_->checkpoint();
}

void Engine::setApplicationPaused(bool paused) {
  if (paused == appPaused_ || shutDown_) return;
  appPaused_ = paused;
  scene_->runApplicationPauseBatch(paused);
  for (auto& s : systems_) s->applicationPaused(*this, paused);
  if (paused) {
    prefs_->save();
    prefs_->checkpoint();
  }
}

void Engine::bindHandler(const std::string& name, std::function<void()> fn) { handlers_[name] = std::move(fn); }

bool Engine::callHandler(const std::string& name) {
  auto it = handlers_.find(name);
  if (it == handlers_.end()) return false;
  auto fn = it->second;  // the handler may rebind handlers (a scene load)
  try {
    fn();
  } catch (const std::exception& e) {
    log_->error("handler '{}' failed: {}", name, e.what());
  }
  return true;
}

std::optional<Vec2> Engine::locate(const std::string& name) {
  for (auto& s : systems_)
    if (auto p = s->locate(*this, name)) return p;
  GameObject* obj = scene_->find(name);
  Camera* cam = mainCamera();
  if (!obj || !cam) return std::nullopt;
  return cam->worldToScreen(obj->position()).xy();
}

void Engine::openUrl(const std::string& url) {
  openedUrls_.push_back(url);
  log_->info("open url {}", url);
  if (urlOpener_) urlOpener_(url);
}

}  // namespace zibbly
