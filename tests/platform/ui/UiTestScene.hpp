#pragma once
// A small headless interface fixture: an engine with the UiSystem, a 540 x 960
// viewport (canvas scale 0.5), and helpers to build widgets under a canvas.

#include <spdlog/logger.h>
#include <spdlog/sinks/ostream_sink.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/engine/Engine.hpp"
#include "platform/prefs/MemoryPrefStore.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/UiSystem.hpp"

namespace zibbly::ui_test {

class UiScene {
 public:
  /// Builds a scene with a canvas named "Canvas" (and an EventSystem unless
  /// told otherwise), then lets `build` add widgets under it.
  explicit UiScene(std::function<void(Engine&, GameObject& canvas)> build, bool withEventSystem = true) {
    ui = &engine.addSystem(std::make_unique<UiSystem>());
    engine.registerScene("T", [build, withEventSystem](Engine& e) {
      GameObject& canvas = e.scene().createObject("Canvas");
      canvas.addComponent<Canvas>();
      if (withEventSystem) e.scene().createObject("EventSystem").addComponent<EventSystem>();
      build(e, canvas);
    });
    engine.loadSceneNow("T");
  }

  GameObject& obj(const std::string& name) { return *engine.scene().find(name); }
  std::string logText() const { return logStream_->str(); }

  std::shared_ptr<std::ostringstream> logStream_ = std::make_shared<std::ostringstream>();
  Engine engine{
      std::make_unique<MemoryPrefStore>(),
      std::make_shared<spdlog::logger>("ui-test", std::make_shared<spdlog::sinks::ostream_sink_mt>(*logStream_))};
  UiSystem* ui = nullptr;
};

/// Canvas point -> screen point (bottom-left origin) at scale 0.5 on 540 x 960.
inline Vec2 screenOf(float cx, float cy) { return {270.0f + cx * 0.5f, 480.0f + cy * 0.5f}; }

/// An object under `parent` at canvas position (x, y) with an Image of size (w, h).
inline Image& addImage(Engine& e, GameObject& parent, const std::string& name, float x, float y, float w, float h) {
  GameObject& o = e.scene().createObject(name, &parent);
  o.setLocalPosition({x, y, 0.0f});
  Image& img = o.addComponent<Image>();
  img.size = {w, h};
  return img;
}

/// An image with a Button that runs the handler named like the object.
inline Button& addButton(Engine& e, GameObject& parent, const std::string& name, float x, float y, float w, float h) {
  addImage(e, parent, name, x, y, w, h);
  Button& b = e.scene().find(name)->addComponent<Button>();
  b.onClick.push_back(name);
  return b;
}

}  // namespace zibbly::ui_test
