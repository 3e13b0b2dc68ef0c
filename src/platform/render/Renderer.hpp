#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <SDL.h>

#include "platform/assets/Sprite.hpp"
#include "platform/core/Color.hpp"
#include "platform/core/Overlay.hpp"
#include "platform/core/ScreenFit.hpp"
#include "platform/core/Vec.hpp"
#include "platform/engine/EngineSystem.hpp"
#include "platform/render/SdlHandles.hpp"
#include "platform/render/ShapeCache.hpp"
#include "platform/render/TextureCache.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

class AssetLibrary;
class SpriteLibrary;
class Camera;
class Engine;
class TextCache;

/// Draws the scene with SDL2's renderer, into a window or into an offscreen
/// surface (no display needed; used for screenshots of headless runs).
///
/// The game viewport is the game's column of the target (fitViewport: the
/// whole of a portrait screen, a centred column of a wider one), with the
/// banner's strip kept along its bottom (Engine::bannerStripPerWidth).
/// Everything the engine calls screen pixels is inside it:
/// Engine::screenSize() is the viewport's size, and the page's safe-area
/// insets (a phone's notch and home bar) reach the engine as
/// Engine::safeInsets(). The drawing primitives take viewport pixels with the
/// origin at the top-left.
///
/// Per frame, `render` covers what lies outside the game area (the bars
/// beside the column, the strip under the world) with the backdrop picture,
/// clears the game area to the main camera's background colour, draws every
/// live SpriteRenderer in it (by sorting order, then creation order, culled to
/// the game area), then the layers below kAboveLabels; `renderOverlay` draws
/// the overlay labels, then the layers from kAboveLabels up, then presents.
///
/// A headless run simply has no Renderer: nothing in the engine needs one.
class Renderer : public EngineSystem {
 public:
  /// Layers from this order up draw after the overlay labels (ad overlays,
  /// which cover everything); lower ones draw before them (the interface).
  static constexpr int kAboveLabels = 1000;

  using LayerFn = std::function<void(Renderer&)>;
  /// The safe-area insets of the window, in window coordinates (CSS pixels
  /// in the browser).
  using InsetsSource = std::function<SafeInsets()>;

  /// Opens a resizable window, drawn at the display's full resolution on a
  /// high-DPI display. Uses the default (accelerated) renderer, or the
  /// software one when `software` is set or SDL_FRAMEBUFFER_ACCELERATION is 0
  /// (also the fallback if no accelerated renderer can be made). Initialises
  /// SDL's video subsystem if needed. Throws std::runtime_error when no window
  /// can be opened (no display).
  static std::unique_ptr<Renderer> createWindowed(const std::string& title, int width = 540, int height = 960,
                                                  bool software = false);
  /// Draws into a width x height surface with SDL's software renderer; needs
  /// no video subsystem. Throws std::runtime_error if SDL cannot allocate it.
  static std::unique_ptr<Renderer> createOffscreen(int width = 540, int height = 960);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  const char* systemName() const override { return "Renderer"; }

  /// Connects to the engine: its log, sprite folder and screen size, and
  /// gives a window the game's icon (the sprite "icon_0"). Call it
  /// after addSystem so the screen size is right while the first scene is
  /// built; the first frameStart does it otherwise. Afterwards the engine's
  /// screen size is set again only when the viewport changes.
  void attach(Engine& engine);
  /// The window now has this size (window coordinates, as SDL's events give it).
  void windowResized(int width, int height);
  /// Where the window's safe-area insets come from (read at every frame's
  /// start). A window reads the device's own (deviceSafeInsets); an
  /// offscreen target has none unless it is given a source.
  void setInsetsSource(InsetsSource source) { insets_ = std::move(source); }
  /// The sprite drawn, covering the target, wherever the game area is not
  /// (the bars beside the game's column, the banner's strip): a backdrop in
  /// the game's own look. None: black.
  void setBackdrop(std::string spriteName) { backdrop_ = std::move(spriteName); }

  bool windowed() const { return window_ != nullptr; }
  SDL_Window* window() const { return window_.get(); }
  SDL_Renderer* sdlRenderer() const { return renderer_.get(); }
  /// SDL's name of the render driver ("opengl", "software", ...).
  std::string driverName() const;
  /// Whether presenting waits for the display's refresh. When false (offscreen,
  /// software) the loop must pace itself to 60 Hz.
  bool vsync() const;

  /// The viewport in target pixels.
  SDL_Rect viewport() const { return viewport_; }
  /// A window point (window coordinates, origin top-left) as a game screen
  /// point (viewport pixels, origin bottom-left, y up), at the point's centre.
  /// On a high-DPI display a window point covers several pixels: the window's
  /// size in points and in pixels give the scale. Points on the bars fall
  /// outside [0, W] x [0, H].
  Vec2 windowToScreen(int wx, int wy) const;
  /// As windowToScreen, or nullopt for a point on the bars.
  std::optional<Vec2> windowToViewport(int wx, int wy) const;
  /// The mapping itself, for a window of `points` size drawn with `pixels`
  /// (the drawable's size) and the viewport in pixels.
  static Vec2 windowToScreen(int wx, int wy, SDL_Point points, SDL_Point pixels, SDL_Rect viewport);
  /// Viewport pixels per world unit through the main camera (the game area's
  /// height over twice its orthographic size; the default size 8 when there
  /// is none).
  float pixelsPerUnit() const;
  /// The engine's game area in viewport pixels, origin at the top-left: where
  /// the world is drawn (the whole viewport unless a strip is reserved).
  SDL_FRect gameRect() const;
  /// gameRect() in whole pixels: the part of the viewport the world is drawn in.
  SDL_Rect worldRect() const;
  /// A world point in viewport pixels (origin top-left) through the main camera.
  Vec2 worldToPixels(Vec3 world) const;

  // ----- Layers -----
  /// Adds a drawing callback run every frame, in ascending `order` (equal
  /// orders in the order added). Returns an id for removeLayer. A callback
  /// that throws is logged and skipped for that frame. A negative order puts
  /// the layer in the world (see addWorldLayer).
  int addLayer(int order, LayerFn fn);
  /// Adds a drawing callback of the world: drawn among the sprites, after
  /// those whose sorting order is not above `sortingOrder` and before the
  /// rest, clipped to the game area, and not at all without a camera or
  /// under an opaque picture covering the view. Effects drawn at a sprite's
  /// depth (dust under the character, sparkles over it) need no objects.
  int addWorldLayer(int sortingOrder, LayerFn fn);
  void removeLayer(int id);

  // ----- Drawing primitives: viewport pixels, origin top-left -----
  /// Draws a sprite by resource name into `dest`, rasterised for that size.
  /// `tint` multiplies the colours and the alpha.
  void drawImage(const std::string& spriteName, SDL_FRect dest, Color tint = {}, bool flipX = false);
  /// Draws `text` in `box`: aligned horizontally by the style, centred
  /// vertically, wrapped at spaces when wider than the box (and at '\n'), not
  /// clipped. A 2-pixel outline in the style's outline colour goes around the
  /// glyphs unless that colour is fully transparent.
  void drawText(const std::string& text, SDL_FRect box, const LabelStyle& style);
  void fillRect(SDL_FRect rect, Color color);
  /// A rectangle with rounded corners (radius clamped to half the shorter
  /// side), edges anti-aliased; for panels and dimming. Drawn with the next
  /// primitive that is not one (or at the end of the layer): rectangles
  /// drawn one over another are copied to the frame as one picture.
  void fillRoundedRect(SDL_FRect rect, float radius, Color color);
  /// Draws a sprite centred on a world point, `worldSize` in world units,
  /// through the main camera (nothing without one). The picture is made at
  /// the sprite's own size and scaled: a mark that grows or shrinks each
  /// frame never has a picture made for each size it passes.
  void drawSprite(const Sprite& sprite, Vec3 worldCentre, Vec2 worldSize, bool flipX, Color color);

  // ----- EngineSystem -----
  void frameStart(Engine& engine) override;
  void render(Engine& engine) override;
  void renderOverlay(Engine& engine) override;
  void sceneLoaded(Engine& engine) override;

  // ----- The last frame -----
  /// A copy of the last drawn frame (the whole target, bars included) as an
  /// RGB24 surface. Null before the first frame, after a resize until the next
  /// one, while a frame is being drawn, or if SDL cannot read it.
  SurfacePtr captureFrame();
  /// Writes the last drawn frame as a PNG. False (logged) if there is no frame
  /// yet or the file cannot be written; a failed write leaves no partial file.
  bool saveScreenshot(const std::filesystem::path& file);
  std::uint64_t framesDrawn() const { return framesDrawn_; }
  /// Sprite renderers drawn in the last frame, after culling.
  int spritesDrawn() const { return spritesDrawn_; }

  TextureCache& textures() { return *textures_; }
  TextCache& texts() { return *texts_; }
  ShapeCache& shapes() { return *shapes_; }

 private:
  struct Layer {
    int order;
    int id;
    LayerFn fn;
    bool world = false;  // drawn among the sprites
  };

  Renderer(WindowPtr window, SurfacePtr surface, RendererPtr renderer, bool ownsVideo);
  /// Re-reads the target's size; tells the engine the viewport size when it changed or `publish` is set.
  void updateGeometry(bool publish = false);
  void setWindowIcon(SpriteLibrary& sprites);
  /// The pixel format of the frame texture a window draws into.
  Uint32 frameFormat() const;
  /// Sets the frame's target up, and covers what lies outside the game area.
  void beginTarget(bool hasCamera);
  /// The parts of the target outside the game area, in target pixels.
  std::vector<SDL_Rect> bands() const;
  /// The backdrop's picture and where it stands to cover the target.
  SDL_Texture* backdropPicture(SDL_FRect& dest);
  void drawScene(Engine& engine, const Camera& camera);
  /// Makes the pictures the frame is about to draw for the first time, together.
  void prefetch(Engine& engine, const Camera* cam);
  /// Draws the layers of the world (`world`) or of the screen with
  /// fromOrder <= order < toOrder, in order.
  void drawLayers(int fromOrder, int toOrder, bool world);
  /// Draws a sprite's picture into `dest`, rasterised for its size in whole
  /// pixels, or for `rasterSize` (pixels) when given, and scaled to `dest`;
  /// false if nothing was drawn.
  bool drawPicture(const std::string& name, float aspect, const SDL_FRect& dest, Color tint, bool flipX, bool flipY,
                   const SDL_FPoint* rasterSize = nullptr);
  static float aspectOf(const Sprite& sprite);
  void present();
  /// Draws the rounded rectangles held by fillRoundedRect.
  void drawPendingShapes();
  void warnOnce(const std::string& key, const std::string& message);
  spdlog::logger& log() const;

  // Declared in teardown order, reversed: textures before their renderer,
  // the renderer before its window or surface.
  WindowPtr window_;
  SurfacePtr surface_;
  RendererPtr renderer_;
  TexturePtr frame_;  // windowed: the frame is drawn here, so it can be read back after presenting
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<TextCache> texts_;
  std::unique_ptr<ShapeCache> shapes_;
  bool ownsVideo_ = false;

  Engine* engine_ = nullptr;
  std::shared_ptr<spdlog::logger> log_;
  int windowW_ = 0, windowH_ = 0;  // window coordinates
  int targetW_ = 0, targetH_ = 0;  // pixels
  SafeInsets targetInsets_;        // pixels
  float stripPerWidth_ = 0.0f;     // the engine's, when the viewport was fitted
  InsetsSource insets_;
  std::string backdrop_;
  SDL_Rect viewport_{0, 0, 0, 0};
  std::vector<Layer> layers_;
  int nextLayerId_ = 1;
  std::uint64_t framesDrawn_ = 0;
  int spritesDrawn_ = 0;
  bool drawing_ = false;     // between render and present
  bool frameReady_ = false;  // the frame target holds a whole presented frame
  std::unordered_set<std::string> warned_;
  std::unordered_map<std::string, float> aspects_;  // drawImage's sprites: width over height, 0 if unknown
  std::vector<ShapeCache::RoundedRect> pendingShapes_;
  // The first frame of a scene or of a size is gone through twice: first
  // only to collect the pictures it draws (prefetch).
  bool prefetchDue_ = true;
  bool collecting_ = false;
  std::vector<TextureCache::Request> requests_;
};

}  // namespace zibbly
