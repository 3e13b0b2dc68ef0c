#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Clock.hpp"
#include "platform/core/Overlay.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Scheduler.hpp"
#include "platform/core/ScreenFit.hpp"
#include "platform/engine/EngineSystem.hpp"
#include "platform/input/Input.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

class Camera;
class PrefStore;
class SpriteLibrary;

/// Builds the objects of one scene into the engine's scene.
using SceneBuilder = std::function<void(Engine&)>;

/// A rectangle of the viewport in pixels, origin at the bottom-left (as
/// Input gives points).
struct ScreenArea {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  Vec2 centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

/// The engine context: the clock, the random generator, the preference
/// store, the scene and its loading, the routine scheduler, the input state,
/// the overlay, the log, and the systems plugged into the loop. Behaviours
/// reach it through Component::engine().
class Engine {
 public:
  Engine(std::unique_ptr<PrefStore> prefs, std::shared_ptr<spdlog::logger> log);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Random& random() { return random_; }
  Scheduler& scheduler() { return scheduler_; }
  Scene& scene() { return *scene_; }
  PrefStore& prefs() { return *prefs_; }
  spdlog::logger& log() { return *log_; }
  std::shared_ptr<spdlog::logger> logPtr() { return log_; }
  Input& input() { return input_; }
  Overlay& overlay() { return overlay_; }
  SpriteLibrary& sprites() { return *sprites_; }

  /// Size of the game viewport in pixels: the game's column of the window or
  /// page (see fitViewport), the world, the interface and the strip at its bottom.
  Vec2 screenSize() const { return screen_; }
  void setScreenSize(Vec2 s) { screen_ = s; }

  /// What the system draws over at the top and bottom of the viewport (a
  /// phone's notch or camera, its home bar), in pixels: the interface keeps
  /// clear of both, the world may reach under the top one.
  SafeInsets safeInsets() const { return insets_; }
  void setSafeInsets(SafeInsets insets) { insets_ = {std::max(0.0f, insets.top), std::max(0.0f, insets.bottom)}; }

  /// The banner's strip, kept whether a banner shows or not (so nothing
  /// moves when one comes or goes), as a share of the viewport's width: the
  /// banner spans the viewport. 0 keeps none.
  float bannerStripPerWidth() const { return bannerStripPerWidth_; }
  void setBannerStripPerWidth(float share) { bannerStripPerWidth_ = std::max(0.0f, share); }
  /// A further strip of this many pixels (a test's, a tool's).
  void setReservedBottom(float pixels) { reservedBottom_ = std::max(0.0f, pixels); }
  /// The strip along the bottom of the viewport, in pixels, that the world
  /// and the interface keep off: the banner's strip standing on the bottom
  /// inset, and any further strip.
  float reservedBottom() const { return reservedBottom_ + bannerStripPerWidth_ * screen_.x + insets_.bottom; }
  /// Where the world is laid out (the camera's conversions use it): the
  /// viewport above the reserved strip (which takes at most half of it); a
  /// centred 9:16 box when that is wider than 9:16, and a 9:18 box centred in
  /// it when it is taller than that (see ScreenFit.hpp).
  ScreenArea gameArea() const;
  /// Where the interface is laid out (the canvases' conversions use it): the
  /// game area, less what of the top inset reaches into it.
  ScreenArea interfaceArea() const;

  /// The main camera, or nullptr. Set by the Camera that is marked main.
  Camera* mainCamera() const;
  void setMainCamera(Camera* cam);

  // ----- Systems -----
  template <class T>
  T& addSystem(std::unique_ptr<T> sys) {
    T& ref = *sys;
    systems_.push_back(std::move(sys));
    // Presses go by priority; equal ones keep the order they were added in.
    const int priority = ref.pressPriority();
    pressOrder_.insert(std::upper_bound(pressOrder_.begin(), pressOrder_.end(), priority,
                                        [](int p, const EngineSystem* s) { return p < s->pressPriority(); }),
                       &ref);
    return ref;
  }
  /// The first system of type T, or nullptr.
  template <class T>
  T* system() const {
    for (auto& s : systems_)
      if (auto* p = dynamic_cast<T*>(s.get())) return p;
    return nullptr;
  }

  // ----- Scenes -----
  /// Registers a scene; its index is the order of registration.
  void registerScene(const std::string& name, SceneBuilder builder);
  /// Asks for a scene by name or index; the switch happens after this frame.
  /// If several are asked for in one frame, the last one wins.
  void loadScene(const std::string& name);
  void loadScene(int index);
  /// Builds a scene at once (start-up and tests; not during a frame).
  void loadSceneNow(const std::string& name);
  const std::string& activeSceneName() const { return activeName_; }
  int activeSceneIndex() const { return activeIndex_; }

  // ----- The loop -----
  /// Runs one frame that took `realElapsed` seconds of real time (1/60 headless).
  void runFrame(double realElapsed);
  /// Asks the application to quit after this frame.
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  /// The orderly end: quit hooks, teardown of every object, preference flush.
  void shutdown();
  /// The application goes to the background or comes back: called by the
  /// platform's loop outside a frame (a page hidden behind another tab, a
  /// minimised window), it runs the components' onApplicationPause hooks,
  /// then the systems'. Only a change does anything. Going away also flushes
  /// the preference store, as a phone may end a game it has put away
  /// without telling it.
  void setApplicationPaused(bool paused);
  bool applicationPaused() const { return appPaused_; }

  // ----- Named handlers and lookup (buttons, scenario files) -----
  /// Binds a button handler by name (the scene does this for the menu's operations).
  void bindHandler(const std::string& name, std::function<void()> fn);
  /// Runs the handler of this name; false if there is none.
  bool callHandler(const std::string& name);
  bool hasHandler(const std::string& name) const { return handlers_.count(name) != 0; }
  /// The screen point at the centre of the widget or object with this name
  /// (widgets first, then scene objects through the main camera).
  std::optional<Vec2> locate(const std::string& name);

  // ----- Application services -----
  /// Opens a URL with the system's handler (set by the application; logs only by default).
  void openUrl(const std::string& url);
  void setUrlOpener(std::function<void(const std::string&)> opener) { urlOpener_ = std::move(opener); }
  /// URLs asked for so far (for tests and the report).
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

 private:
  void handlePresses();
  void switchScene();
  void flush() { scene_->flushDestroys(); }

  Clock clock_;
  Random random_;
  std::shared_ptr<spdlog::logger> log_;
  std::unique_ptr<PrefStore> prefs_;
  Scheduler scheduler_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<SpriteLibrary> sprites_;
  Input input_;
  Overlay overlay_;
  Vec2 screen_{540.0f, 960.0f};
  float reservedBottom_ = 0.0f;
  float bannerStripPerWidth_ = 0.0f;
  SafeInsets insets_;
  Ref<Camera> mainCamera_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::vector<EngineSystem*> pressOrder_;  // systems_ by pressPriority(), for handlePresses
  std::vector<std::pair<std::string, SceneBuilder>> scenes_;
  std::string activeName_;
  int activeIndex_ = -1;
  int pendingScene_ = -1;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  bool appPaused_ = false;
  std::function<void(const std::string&)> urlOpener_;
  std::map<std::string, std::function<void()>> handlers_;
  std::vector<std::string> openedUrls_;
};

}  // namespace zibbly
