#pragma once
// A fresh engine drawing offscreen, over a scratch asset folder that holds a
// few test pictures and copies of two of the game's characters.

#include <SDL.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/ostream_sink.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/assets/SpriteLibrary.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/prefs/MemoryPrefStore.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace zibbly::render_test {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

/// Channels within `tolerance` of each other.
inline bool near(Rgb a, Rgb b, int tolerance = 6) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

/// How often `needle` occurs in `text`.
inline int count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
  return n;
}

inline Rgb pixel(SDL_Surface* s, int x, int y) {
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) throw std::out_of_range("pixel outside the frame");
  Uint32 value = 0;
  const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  std::memcpy(&value, p, s->format->BytesPerPixel);
  Uint8 r, g, b;
  SDL_GetRGB(value, s->format, &r, &g, &b);
  return {r, g, b};
}

inline const Rgb kBackground{0x10, 0x20, 0x30};
inline const Rgb kRed{255, 0, 0};
inline const Rgb kBlue{0, 0, 255};
inline const Rgb kGreen{0, 255, 0};

/// A scratch asset folder with sprites and the game's fonts, removed at the end of the test.
class ScratchAssets {
 public:
  ScratchAssets() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zibbly-render-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    std::filesystem::create_directories(sprites());
    square("test_red", "#FF0000");
    square("test_blue", "#0000FF");
    square("test_white", "#FFFFFF");
    // Two units wide: red on the left half, green on the right.
    write("test_halves", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">
<rect x="0" y="0" width="100" height="100" fill="#FF0000"/><rect x="100" y="0" width="100" height="100" fill="#00FF00"/></svg>)");
    const auto game = AssetLibrary::standard().root();
    for (const char* name : {"left_P1", "right_P1"})
      std::filesystem::copy_file(game / "sprites" / (std::string(name) + ".svg"),
                                 sprites() / (std::string(name) + ".svg"));
    std::filesystem::copy(game / "fonts", root_ / "fonts");
  }
  ~ScratchAssets() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ScratchAssets(const ScratchAssets&) = delete;
  ScratchAssets& operator=(const ScratchAssets&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path sprites() const { return root_ / "sprites"; }
  void write(const std::string& name, const std::string& svg) const {
    std::ofstream(sprites() / (name + ".svg")) << svg;
  }
  void square(const std::string& name, const std::string& colour) const {
    write(
        name,
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100"><rect x="0" y="0" width="100" height="100" fill=")" +
            colour + R"("/></svg>)");
  }

 private:
  std::filesystem::path root_;
};

/// An engine with an offscreen renderer and a scene of one camera at
/// (0, 0, -10), half-height 8, on a dark blue background: at 540 x 960 that is
/// 60 pixels per unit, with the world origin at pixel (270, 480).
class RenderHarness {
 public:
  explicit RenderHarness(int width = 540, int height = 960)
      : log_(std::make_shared<spdlog::logger>("render-test",
                                              std::make_shared<spdlog::sinks::ostream_sink_mt>(logText_))),
        engine_(std::make_unique<MemoryPrefStore>(), log_) {
    engine_.sprites().setAssetDir(assets_.root());
    renderer_ = &engine_.addSystem(Renderer::createOffscreen(width, height));
    renderer_->attach(engine_);
  }

  Engine& engine() { return engine_; }
  Renderer& renderer() { return *renderer_; }
  const ScratchAssets& assets() const { return assets_; }
  std::string logText() const { return logText_.str(); }

  /// Builds the scene: the camera, then whatever `more` adds.
  void build(std::function<void(Engine&)> more = {}) {
    engine_.registerScene("T", [more](Engine& e) {
      GameObject& cam = e.scene().createObject("Main Camera");
      cam.setPosition({0.0f, 0.0f, -10.0f});
      Camera& c = cam.addComponent<Camera>();
      c.orthographicSize = 8.0f;
      c.backgroundColor = Color::rgb(0x102030);
      if (more) more(e);
    });
    engine_.loadSceneNow("T");
  }

  /// Runs one frame and returns what it drew.
  SurfacePtr frame() {
    engine_.runFrame(1.0 / 60.0);
    return renderer_->captureFrame();
  }

 private:
  ScratchAssets assets_;
  std::ostringstream logText_;
  std::shared_ptr<spdlog::logger> log_;
  Engine engine_;
  Renderer* renderer_ = nullptr;
};

/// A sprite object at `at`, built inside a scene builder.
inline SpriteRenderer& addSprite(Engine& e, const std::string& sprite, Vec3 at, int order = 0,
                                 Vec3 scale = {1.0f, 1.0f, 1.0f}, Color color = {}) {
  GameObject& obj = e.scene().createObject(sprite);
  obj.setPosition(at);
  obj.setLocalScale(scale);
  SpriteRenderer& sr = obj.addComponent<SpriteRenderer>();
  sr.sprite = e.sprites().load(sprite);
  sr.sortingOrder = order;
  sr.color = color;
  return sr;
}

}  // namespace zibbly::render_test
