/*
 * Picks the renderer and audio backend for a run. A windowed run gets a window and a sound device;
 * a headless one gets silent audio, and an offscreen renderer only if pictures are wanted.
 */
#include "app/Backends.hpp"

#include "platform/audio/SilentAudioBackend.hpp"
#include "platform/audio/SoundDevice.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/SvgRasterCache.hpp"
#include "platform/render/TextureCache.hpp"

namespace zibbly {

// Defaulted here, where the included backend types are complete; a unique_ptr cannot destroy an
// incomplete type.
Backends::Backends() = default;
Backends::Backends(Backends&&) noexcept = default;
Backends& Backends::operator=(Backends&&) noexcept = default;
Backends::~Backends() = default;

Backends Backends::choose(const AppOptions& options, bool headless, bool wantsPictures,
                          std::shared_ptr<spdlog::logger> log) {
  Backends b;
  if (!headless) {
    try {
      b.renderer =
          Renderer::createWindowed("Zibbly", options.windowWidth, options.windowHeight, options.softwareRenderer);
    } catch (const std::exception& e) {
      // Only window creation is translated to WindowError; exceptions from the cache, sound or
      // offscreen set-up keep their own type.
      throw WindowError(e.what());
    }
    b.renderer->textures().setDiskCache(SvgRasterCache::sessionFolder(true));
    b.audio = makeSoundDevice(std::move(log));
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
