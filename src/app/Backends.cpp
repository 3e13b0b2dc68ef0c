#include "app/Backends.hpp"

#include <SDL_image.h>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/audio/MixerAudioBackend.hpp"
#include "platform/audio/SilentAudioBackend.hpp"
#include "platform/render/Renderer.hpp"

namespace zibbly {

namespace {

// The installed icon, for the window manager's title bar and task switcher.
void setWindowIcon(Renderer& renderer, const AssetLibrary& assets) {
  RwPtr rw = assets.open("sprites/icon_0.svg");
  SurfacePtr icon(rw ? IMG_LoadSizedSVG_RW(rw.get(), 64, 64) : nullptr);
  if (icon) SDL_SetWindowIcon(renderer.window(), icon.get());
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
    setWindowIcon(*b.renderer, assets);
    b.audio = std::make_unique<MixerAudioBackend>(std::move(log));
  } else {
    // Headless drawing only when a picture is wanted, at the size a window would have.
    if (wantsPictures) b.renderer = Renderer::createOffscreen(options.windowWidth, options.windowHeight);
    b.audio = std::make_unique<SilentAudioBackend>();
  }
  return b;
}

}  // namespace zibbly
