#include "app/Backends.hpp"

#include <filesystem>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/audio/SdlAudioBackend.hpp"
#include "platform/audio/SilentAudioBackend.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/SvgRasterCache.hpp"
#include "platform/render/TextureCache.hpp"

namespace zibbly {

namespace {

// The installed icon, for the window manager's title bar and task switcher
// (rasterised once, then read back from the sprite cache).
void setWindowIcon(Renderer& renderer, const AssetLibrary& assets, const std::filesystem::path& cache) {
  const auto svg = assets.read("sprites/icon_0.svg");
  if (!svg) return;
  SvgRasterCache raster;
  raster.setFolder(cache);
  if (SurfacePtr icon = raster.rasterise("icon_0", *svg, 64)) SDL_SetWindowIcon(renderer.window(), icon.get());
}

}  // namespace

Backends::Backends() = default;
Backends::Backends(Backends&&) noexcept = default;
Backends& Backends::operator=(Backends&&) noexcept = default;
Backends::~Backends() = default;

Backends Backends::choose(const AppOptions& options, bool headless, bool wantsPictures, const AssetLibrary& assets,
                          std::shared_ptr<spdlog::logger> log) {
  Backends b;
  b.headless = headless;
  if (!headless) {
    try {
      b.renderer =
          Renderer::createWindowed("Zibbly", options.windowWidth, options.windowHeight, options.softwareRenderer);
    } catch (const std::exception& e) {
      throw WindowError(e.what());
    }
    const std::filesystem::path cache = SvgRasterCache::sessionFolder(true);
    b.renderer->textures().setDiskCache(cache);
    setWindowIcon(*b.renderer, assets, cache);
    b.audio = std::make_unique<SdlAudioBackend>(std::move(log));
  } else {
    // Headless drawing only when a picture is wanted, at the size a window would have.
    if (wantsPictures) {
      b.renderer = Renderer::createOffscreen(options.windowWidth, options.windowHeight);
      b.renderer->textures().setDiskCache(SvgRasterCache::sessionFolder(false));
    }
    b.audio = std::make_unique<SilentAudioBackend>();
  }
  return b;
}

}  // namespace zibbly
